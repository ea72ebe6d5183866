#pragma once

#include <QLoggingCategory>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <algorithm>
#include <initializer_list>

// The application's warnings are muted in tests (they provoke many on
// purpose) unless VANELLE_LOG is set; the entry point and WarningCapture
// both come back to this.
inline void applyTestLogRules() {
    QLoggingCategory::setFilterRules(qEnvironmentVariableIsEmpty("VANELLE_LOG")
                                         ? QStringLiteral("vanelle.warning=false")
                                         : QString());
}

// Records the warnings of the application's category (platform::lcVanelle)
// while it lives: it enables the category and puts its own message handler in
// place, and on destruction restores the test rules and the previous handler.
// Other messages go on to the previous handler. One at a time.
class WarningCapture {
  public:
    WarningCapture() {
        active() = this;
        previous_ = qInstallMessageHandler(&WarningCapture::handle);
        QLoggingCategory::setFilterRules(QStringLiteral("vanelle.warning=true"));
    }
    ~WarningCapture() {
        applyTestLogRules();
        qInstallMessageHandler(previous_);
        active() = nullptr;
    }
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;

    QStringList messages() const {
        QMutexLocker lock(&mutex_);
        return messages_;
    }
    // The warnings that contain `text`.
    int count(const QString& text) const { return count({text}); }
    // The warnings that contain every one of `parts`.
    int count(std::initializer_list<QString> parts) const {
        QMutexLocker lock(&mutex_);
        int n = 0;
        for (const QString& m : messages_)
            n += std::all_of(parts.begin(), parts.end(),
                             [&m](const QString& p) { return m.contains(p); });
        return n;
    }
    void clear() {
        QMutexLocker lock(&mutex_);
        messages_.clear();
    }

  private:
    static WarningCapture*& active() {
        static WarningCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        WarningCapture* self = active();
        if (self && type == QtWarningMsg && context.category &&
            qstrcmp(context.category, "vanelle") == 0) {
            QMutexLocker lock(&self->mutex_);
            self->messages_ << text;
            return;
        }
        if (self && self->previous_) self->previous_(type, context, text);
    }

    QtMessageHandler previous_ = nullptr;
    mutable QMutex mutex_;
    QStringList messages_;
};

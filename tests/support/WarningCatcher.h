#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstring>

// Collects the application's warnings (category "vanelle") while it lives,
// even in runs that keep them quiet, for tests that a refusal is reported.
class WarningCatcher {
  public:
    WarningCatcher() {
        current() = this;
        previous_ = qInstallMessageHandler(&collect);
        QLoggingCategory::setFilterRules(QStringLiteral("vanelle.warning=true"));
    }
    ~WarningCatcher() {
        qInstallMessageHandler(previous_);
        // Back to what the test entry point chose.
        QLoggingCategory::setFilterRules(qEnvironmentVariableIsEmpty("VANELLE_LOG")
                                             ? QStringLiteral("vanelle.warning=false")
                                             : QString());
        current() = nullptr;
    }
    WarningCatcher(const WarningCatcher&) = delete;
    WarningCatcher& operator=(const WarningCatcher&) = delete;

    const QStringList& messages() const { return messages_; }
    // How many warnings contain every one of `parts`.
    int count(std::initializer_list<const char*> parts) const {
        int n = 0;
        for (const QString& m : messages_) {
            bool all = true;
            for (const char* p : parts) all = all && m.contains(QString::fromUtf8(p));
            n += all ? 1 : 0;
        }
        return n;
    }

  private:
    static WarningCatcher*& current() {
        static WarningCatcher* c = nullptr;
        return c;
    }
    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
        WarningCatcher* c = current();
        if (c && type == QtWarningMsg && context.category &&
            std::strcmp(context.category, "vanelle") == 0) {
            c->messages_ << msg;
            return;
        }
        if (c && c->previous_) c->previous_(type, context, msg);
    }

    QtMessageHandler previous_ = nullptr;
    QStringList messages_;
};

#pragma once

#include <QLabel>
#include <QWidget>

namespace platform {

// The navigator's title bar: the current screen's title, centred.
class TitleBar : public QWidget {
    Q_OBJECT
  public:
    explicit TitleBar(QWidget* parent = nullptr);
    void setTitle(const QString& title);
    QString title() const;

  private:
    QLabel* label_;
};

}  // namespace platform

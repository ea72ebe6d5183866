#pragma once

#include <QLabel>
#include <QWidget>

namespace platform {

// The navigator's title bar: the current screen's title, centred, in bold
// text a quarter larger than the application's and never less than 0.4 of
// the bar's height, so that a bar sized on a large window keeps its title in
// proportion.
class TitleBar : public QWidget {
    Q_OBJECT
  public:
    explicit TitleBar(QWidget* parent = nullptr);
    void setTitle(const QString& title);
    QString title() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QLabel* label_;
};

}  // namespace platform

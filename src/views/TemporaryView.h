#pragma once

#include <QString>

#include "platform/View.h"

class VImageTextCell;

// A screen that is not built yet: its name, a note that it is coming, and a
// back button. Stands in for screens of later milestones so that every road
// of the screen graph can already be walked.
class TemporaryView : public platform::View {
    Q_OBJECT
  public:
    explicit TemporaryView(const QString& name, QWidget* parent = nullptr);
    VImageTextCell* backBtn() const { return backBtn_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QString name_;
    VImageTextCell* backBtn_;
};

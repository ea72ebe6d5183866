#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/WidgetDispatcher.h"
#include "vo/EyeData.h"

class ImageItemRenderer;
namespace platform {
class SpinnerList;
}

// The eye style spinner lists: a framed spinner (`eyeSpin` holding
// `spinList`) over one list of the eye catalogue. When the user chooses a row
// the control dispatches its ListImageEvent type with the row's thumbnail
// path; setting the rows sends nothing. The members differ only in the list
// and the event type (SpinListEyeShadow and its siblings).
class SpinListBase : public QWidget, public platform::WidgetDispatcher {
    Q_OBJECT
  public:
    // The thumbnail paths of one catalogue list, in catalogue order.
    using CollectionOf = std::function<QStringList(const EyeData&)>;

    QSize sizeHint() const override { return {100, 150}; }

    // Shows `collection` and sizes the rows to 0.7 × one_cm.
    void creationComplete();

    platform::SpinnerList* spinList() const { return spinList_; }
    QWidget* eyeSpin() const { return eyeSpin_; }
    QStringList collection() const { return collection_; }
    const std::string& eventType() const { return eventType_; }

  protected:
    SpinListBase(std::string eventType, const CollectionOf& collectionOf, QWidget* parent);

    template <typename Row>
    static QStringList sourcesOf(const std::vector<Row>& rows) {
        QStringList sources;
        sources.reserve(qsizetype(rows.size()));
        for (const Row& row : rows) sources.append(row.source);
        return sources;
    }

  private:
    void sendChoice(int index);

    const EyeData data_;
    const std::string eventType_;
    const QStringList collection_;
    QWidget* eyeSpin_;
    platform::SpinnerList* spinList_;
    ImageItemRenderer* renderer_;
};

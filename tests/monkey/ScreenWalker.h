#pragma once
// Knows the application's screens: the scripted way to each one an episode
// starts from, the way back to the home screen, the name of what is showing
// and the controls and dots on it that random positions are biased towards.
#include <QString>
#include <QStringList>
#include <vector>

#include "MonkeyEvent.h"
#include "vo/FillItem.h"

class MainBodyView;
class vanelle;

namespace monkey {

// Where an episode starts. `arg`: the model row for the model road's
// screens, the tab index for DrawerTab.
struct StartPoint {
    enum class Screen {
        Home,
        Models,
        Design,
        DrawerTab,
        Contrast,
        AdjustDot,
        PhotoLibrary,
        Cutout,
        LocateFace,
        AdjustEye,
        AdjustMouth,
        OwnPhotoDesign,
    };
    Screen screen = Screen::Home;
    int arg = 0;

    QString describe() const;
    // Every screen once, every drawer tab once.
    static std::vector<StartPoint> all();
};

class ScreenWalker {
  public:
    // `photoPath`: the own-photo road's photo, a file on disk.
    ScreenWalker(vanelle& app, QString photoPath);

    // Walks from the home screen to `start` as a user would; false, with the
    // step that failed in `failure`, when it cannot get there.
    bool reach(const StartPoint& start, QString* failure);
    // Back to the home screen and nothing else: the dialog closed, the stack
    // popped, deferred deletions run.
    void goHome();

    // The names of what is showing: the active screen's class, and on the
    // design screen "drawer" and the drawer tab's class while it is open; the
    // photo dialog while it is up.
    QStringList showing() const;
    // The controls and dots of what is showing, window coordinates.
    std::vector<Target> targets() const;
    // What must hold whatever the input was; an empty string when it does.
    QString brokenInvariant() const;

  private:
    bool toDesignOnModel(int row, QString* failure);
    bool toCutout(QString* failure);
    bool toFace(QString* failure);
    bool toEyes(QString* failure);
    bool toMouth(QString* failure);
    bool openDrawer(MainBodyView& design, QString* failure);
    template <typename V>
    V* active() const;

    vanelle& app_;
    QString photoPath_;
    FillItem look_;
};

}  // namespace monkey

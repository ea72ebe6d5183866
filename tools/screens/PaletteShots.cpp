#include "PaletteShots.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTextStream>

#include "ScreenDriver.h"
#include "platform/SpinnerList.h"
#include "platform/TabbedNavigator.h"
#include "views/DesignCanvas.h"
#include "views/DesignPane.h"
#include "views/LayerKind.h"
#include "views/TabEyeLashView.h"
#include "views/TabEyeLinerView.h"
#include "views/TabEyeShadowView.h"
#include "views/TabHairView.h"
#include "views/TabMouthView.h"
#include "views/component/ColorTransformPanel.h"
#include "views/component/ConcentricCircle.h"
#include "views/component/PickColorBar.h"
#include "views/component/SectorCircle.h"
#include "views/component/SpinListEyeLiner.h"
#include "views/component/SpinListEyeShadow.h"
#include "views/component/SpinListLowerEyeLash.h"
#include "views/component/SpinListUpperEyeLash.h"
#include "views/component/TileListImage.h"
#include "views/component/VImageTextCell.h"
#include "views/component/ValueSlider.h"
#include "views/component/imageCell.h"
#include "vo/ProductData.h"
#include "vo/PublicData.h"

namespace screens {

namespace {

void mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void tap(QWidget* w, QPointF at) {
    mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
    pump(30);
}

void tapCentre(QWidget* w) {
    tap(w, QRectF(w->rect()).center());
}

template <typename Tab>
Tab* selectTab(DesignPane& pane, LayerKind kind) {
    QTabBar* bar = pane.moveNavigator()->tabBar();
    tap(bar, QRectF(bar->tabRect(int(indexOf(kind)))).center());
    return dynamic_cast<Tab*>(pane.moveNavigator()->activeView());
}

void tapRow(platform::SpinnerList* list, int row) {
    list->setSelectedIndex(row);
    waitFor([&] { return list->rowRect(row).intersects(list->viewport()->rect()); }, 1000);
    pump(400);  // the turn comes to rest
    tap(list->viewport(), QRectF(list->rowRect(row)).center());
    pump(400);
}

void tapSector(PaletteTabView* tab, std::size_t i) {
    tap(tab->circle(), tab->circle()->sectorCentre(i));
}

// A finger on the slider's track at `from`, dragged to `to`.
void dragSlider(ValueSlider* s, double from, double to) {
    QSlider* q = s->slider();
    QStyleOptionSlider option;
    option.initFrom(q);
    option.orientation = Qt::Horizontal;
    const int handle =
        q->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, q).width();
    const auto at = [&](double v) {
        const double t = (v - s->minimum()) / (s->maximum() - s->minimum());
        return QPointF(handle / 2.0 + t * (q->width() - handle), q->height() / 2.0);
    };
    mouse(q, QEvent::MouseButtonPress, at(from), Qt::LeftButton);
    for (int i = 1; i <= 6; ++i) {
        mouse(q, QEvent::MouseMove, at(from + (to - from) * i / 6), Qt::LeftButton);
        pump(5);
    }
    mouse(q, QEvent::MouseButtonRelease, at(to), Qt::NoButton);
}

std::size_t productRow(const std::vector<ProductRecord>& list, uint32_t color) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].color == color) return i;
    return 0;
}

bool save(QWidget& w, const QString& path, QList<QPair<QString, QImage>>& shots) {
    pump(80);
    const QImage image = w.grab().toImage();
    const bool ok = image.save(path);
    QTextStream(stdout) << (ok ? "wrote " : "FAILED ") << path << "\n";
    shots.append({path.section('/', -1).section('.', 0, 0), image});
    return ok;
}

bool shootSize(const QString& dir, QSize size, double dpi) {
    PublicData::fillData() = FillItem{};
    vanelle app(nullptr, dpi);
    app.resize(size);
    app.show();
    pump(50);
    auto* design = openDesign(app);
    if (!design) return false;
    DesignPane& pane = *design->designPane();
    DesignCanvas& canvas = *pane.designCanvas();
    canvas.designBtn()->click();
    waitFor([&] { return pane.movePane()->y() < pane.height() - pane.movePane()->height() / 2; });
    pump(600);
    const QString tag = QString("%1x%2").arg(size.width()).arg(size.height());
    QList<QPair<QString, QImage>> shots;
    const auto shot = [&](const char* name) {
        waitFor([&] { return canvas.layersSettled(); });
        return save(app, QString("%1/palette-%2-%3.png").arg(dir, name, tag), shots);
    };
    const ProductData products;
    bool ok = true;

    // Eye shadow: the three-region style, its crease channel recoloured plum.
    auto* shadow = selectTab<TabEyeShadowView>(pane, LayerKind::EyeShadow);
    if (!shadow) return false;
    ok &= shot("eyeshadow-fresh");
    tapRow(shadow->splist()->spinList(), 0);
    tapSector(shadow, productRow(products.eyeShadow, 0xFFD0AAB0));
    tapRow(shadow->splist()->spinList(), 4);
    tapCentre(shadow->pick()->greenCircle());
    tapSector(shadow, productRow(products.eyeShadow, 0xFF753E82));
    dragSlider(shadow->slider(), 0.5, 0.7);
    ok &= shot("eyeshadow");

    auto* liner = selectTab<TabEyeLinerView>(pane, LayerKind::EyeLiner);
    if (!liner) return false;
    ok &= shot("eyeliner-fresh");
    tapRow(liner->splist()->spinList(), 5);
    tapSector(liner, 0);
    ok &= shot("eyeliner");

    auto* lash = selectTab<TabEyeLashView>(pane, LayerKind::EyeLash);
    if (!lash) return false;
    tapRow(lash->upperlist()->spinList(), 1);
    tapRow(lash->lowerlist()->spinList(), 2);
    tapSector(lash, 1);
    ok &= shot("eyelash");

    auto* lips = selectTab<TabMouthView>(pane, LayerKind::Mouth);
    if (!lips) return false;
    ok &= shot("mouth-fresh");
    tapSector(lips, productRow(products.mouth, 0xFFF9068F));
    dragSlider(lips->slider(), TabMouthView::SLIDER_START, 0.55);
    ok &= shot("mouth");

    auto* hair = selectTab<TabHairView>(pane, LayerKind::Hair);
    if (!hair) return false;
    for (auto* t : hair->tl()->tiles()) waitFor([t] { return t->isLoaded(); }, 2000);
    ok &= shot("hair-fresh");
    tapCentre(hair->tl()->tiles().at(2)->thumbnail());
    ColorTransformPanel* panel = hair->colorTransform();
    dragSlider(panel->redSld(), 1, 1.5);
    dragSlider(panel->greenSld(), 1, 1.25);
    ok &= shot("hair");

    ok &= saveSheet(shots, QString("%1/palette-sheet-%2.png").arg(dir, tag), 720);
    return ok;
}

}  // namespace

bool shootPalettes(const QString& dir) {
    bool ok = true;
    for (const auto& [size, dpi] :
         {std::pair{QSize(1080, 1920), 420.0}, std::pair{QSize(1536, 2048), 264.0},
          std::pair{QSize(1280, 800), 96.0}})
        ok &= shootSize(dir, size, dpi);
    return ok;
}

}  // namespace screens

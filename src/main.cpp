/*
 * Turns the command line into one shown window and runs the event loop, whose result becomes the
 * exit code.
 */
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QFontDatabase>
#include <QScreen>
#include <QTimer>

#include "vanelle.h"

int main(int argc, char** argv) {
    // One unit is one device pixel: no platform scaling.
    if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // Qt reads the scaling variable while this object is built, so it must be set earlier; a
    // non-empty value from the environment wins.
    QApplication app(argc, argv);
    QApplication::setApplicationName("vanelle");

    QCommandLineParser parser;
    parser.setApplicationDescription("Vanelle: make-up and hairstyle try-on");
    parser.addHelpOption();
    QCommandLineOption fullScreen({"f", "fullscreen"}, "Run full screen, as on a phone or tablet.");
    QCommandLineOption size("size", "Window content size in pixels, e.g. 1080x1920.", "WxH");
    QCommandLineOption dpi("dpi", "Screen density to lay the app out for (default: the screen's).",
                           "N");
    parser.addOption(fullScreen);
    parser.addOption(size);
    parser.addOption(dpi);
    parser.addPositionalArgument("PHOTO", "A photo to open on the own-photo road.", "[PHOTO]");
    // Exits the process itself on --help or an unknown option, before a window exists.
    parser.process(app);

    // Without --dpi, or with text that is no number, the window receives 0.
    vanelle window(nullptr, parser.value(dpi).toDouble());
    if (parser.isSet(fullScreen)) {
        window.showFullScreen();
    } else {
        QSize initial = vanelle::defaultWindowSize(app.primaryScreen()->availableGeometry().size());
        // "1080x1920" gives 1080 and 1920; "1080", "0x500" or "axb" keeps the default size.
        const QStringList wh = parser.value(size).split('x');
        if (wh.size() == 2 && wh[0].toInt() > 0 && wh[1].toInt() > 0)
            initial = QSize(wh[0].toInt(), wh[1].toInt());
        window.resize(initial);
        window.show();
    }
    if (const QStringList photos = parser.positionalArguments(); !photos.isEmpty()) {
        // Once the home screen is up, so that Back from the photo leads there.
        const QString path = QFileInfo(photos.first()).absoluteFilePath();
        // The zero timer fires only once exec() runs; window, as context, outlives that loop.
        QTimer::singleShot(0, &window, [&window, path] { window.openPhoto(path); });
    }
    return app.exec();
}

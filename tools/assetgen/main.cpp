// vanelle_assetgen OUTDIR            writes every asset below OUTDIR
// vanelle_assetgen --only NAME OUTDIR runs one generator
// vanelle_assetgen --contact-sheet OUT.png ASSETDIR  draws every asset into one sheet
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextStream>
#include <algorithm>
#include <cstring>

#include "ContactSheet.h"
#include "Registry.h"

namespace assetgen {
std::vector<Generator>& registry() {
    // A local static is built on the first call, so registrations made during static
    // initialisation in other source files find it ready, whatever order those files are
    // initialised in.
    static std::vector<Generator> r;
    return r;
}
}  // namespace assetgen

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() >= 3 && args[0] == "--contact-sheet") {
        return assetgen::writeContactSheet(args[1], args[2]) ? 0 : 1;
    }
    QString only;
    // With "--only NAME" and no folder, nothing is left after the two are removed, and the usage
    // text below is shown.
    if (args.size() >= 2 && args[0] == "--only") {
        only = args[1];
        args = args.mid(2);
    }
    if (args.isEmpty()) {
        QTextStream(stderr) << "usage: vanelle_assetgen [--only NAME] OUTDIR\n"
                               "       vanelle_assetgen --contact-sheet OUT.png ASSETDIR\n";
        return 2;
    }
    const QString out = args[0];
    QDir().mkpath(out);
    auto& gens = assetgen::registry();
    // Registration order across source files is not fixed by the language; sorting by name gives
    // every run the same sequence.
    std::sort(gens.begin(), gens.end(),
              [](const auto& a, const auto& b) { return std::strcmp(a.name, b.name) < 0; });
    for (const auto& g : gens) {
        if (!only.isEmpty() && only != g.name) continue;
        QElapsedTimer t;
        t.start();
        g.run(out);
        QTextStream(stdout) << "assetgen: " << g.name << " " << t.elapsed() << " ms\n";
    }
    return 0;
}

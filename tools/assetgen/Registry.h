#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace assetgen {

// Each generator writes its own family of assets below the output folder
// (which holds the "assets" tree's contents: model/, hair/, ...).
struct Generator {
    const char* name;
    std::function<void(const QString& outDir)> run;
};

std::vector<Generator>& registry();

struct Registration {
    Registration(const char* name, std::function<void(const QString&)> run) {
        registry().push_back({name, std::move(run)});
    }
};

}  // namespace assetgen

// Registers a generator from its own source file.
#define ASSETGEN_REGISTER(id, fn) static ::assetgen::Registration assetgen_reg_##id(#id, fn)

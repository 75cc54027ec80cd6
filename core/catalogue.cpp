/*
 * Holds the fixed tables from which one shared body of code serves two simulators. Rows common to
 * both are defined once and copied into each simulator's array, and a profile pairs that array
 * with its row indexes and settings. The command line uses a row's position to pick its entry in
 * survey results, so order matters.
 */
#include "catalogue.h"

#include <array>

namespace km4 {

namespace {

// The areas both simulators get.
constexpr CatalogueRow kOrvaneShoto{"Halvora Soft - OrvaneShoto Terrain",
                                    "Addon Scenery\\Halvora Soft\\OrvaneShoto"};
constexpr CatalogueRow kRjtf{"Halvora Soft - RJTF", "Addon Scenery\\Halvora Soft\\RJTF"};
constexpr CatalogueRow kRjto{"Halvora Soft - RJTO", "Addon Scenery\\Halvora Soft\\RJTO"};
constexpr CatalogueRow kRjch{"Halvora Soft - RJCH", "Addon Scenery\\Halvora Soft\\RJCH"};
constexpr CatalogueRow kRjff{"Halvora Soft - RJFF", "Addon Scenery\\Halvora Soft\\RJFF"};
constexpr CatalogueRow kRjtt{"Halvora Soft - RJTT", "Addon Scenery\\Halvora Soft\\RJTT"};
constexpr CatalogueRow kVehicles{"Halvora Soft - Vehicles(Vol.4)",
                                 "Addon Scenery\\Halvora Soft\\Km4_Vehicles"};

// Keep the size equal to the row count: a larger number compiles and leaves rows with empty titles
// and folders.
constexpr std::array<CatalogueRow, 9> kFs2004Catalogue{{
    {"Halvora Soft - AFCAD2", "Addon Scenery\\Halvora Soft\\AFCAD2"},
    kOrvaneShoto, kRjtf, kRjto, kRjch, kRjff, kRjtt,
    {"Halvora Soft - RJTT_GC4", "Addon Scenery\\Halvora Soft\\RJTT_GC4"},
    kVehicles,
}};

// FS2002 has no AFCAD2 area, and its Haneda ground area is the GC2 one.
constexpr std::array<CatalogueRow, 8> kFs2002Catalogue{{
    kOrvaneShoto, kRjtf, kRjto, kRjch, kRjff, kRjtt,
    {"Halvora Soft - RJTT_GC2", "Addon Scenery\\Halvora Soft\\RJTT_GC2"},
    kVehicles,
}};

}  // namespace

// The row numbers index the array above: AFCAD2 at 0 pushes OrvaneShoto to 1, so inserting or
// moving rows means updating both.
const ToolProfile kFs2004Tool{
    .catalogue = kFs2004Catalogue,
    .afcad2Row = 0,
    .orvaneRow = 1,
    .orvaneValueName = "Orvane2004",
    .copiesNewSceneryCfg = true,
    .simulatorIndex = 0,
    .mutexName = "KM4-FS2004",
    .folderPickerPrompt = texts::kFolderPickerPromptFs2004,
};

// Without an AFCAD2 row OrvaneShoto comes first, hence 0 here.
const ToolProfile kFs2002Tool{
    .catalogue = kFs2002Catalogue,
    .afcad2Row = -1,
    .orvaneRow = 0,
    .orvaneValueName = "Orvane2002",
    .copiesNewSceneryCfg = false,
    .simulatorIndex = 1,
    .mutexName = "KM4-FS2002",
    .folderPickerPrompt = texts::kFolderPickerPromptFs2002,
};

}  // namespace km4

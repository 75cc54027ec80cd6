// The add-on's scenery areas for each simulator, and what else differs between
// the two setup tools' Scenery units. Everything else about them is the same code.
#pragma once

#include <span>
#include <string_view>

#include "texts.h"

namespace km4 {

struct CatalogueRow {
  std::string_view title;   // the area's Title in the scenery library
  std::string_view folder;  // relative to the add-on folder, no trailing backslash
};

struct ToolProfile {
  std::span<const CatalogueRow> catalogue;
  int afcad2Row;                      // -1: the tool has no AFCAD2 area
  int orvaneRow;                      // the terrain area shared with the predecessor volume
  std::string_view orvaneValueName;   // the predecessor's registry value for this simulator
  bool copiesNewSceneryCfg;           // FS2004 keeps NewScenery.CFG in step with scenery.cfg
  int simulatorIndex;                 // GetSimulatorPath's version index
  std::string_view mutexName;         // one running copy of each tool
  Text folderPickerPrompt;
};

extern const ToolProfile kFs2004Tool;
extern const ToolProfile kFs2002Tool;

}  // namespace km4

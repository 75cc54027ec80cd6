// The store's context over an in-memory file system and scripted message boxes,
// for one case of a table.
#pragma once

#include "memory_file_system.h"
#include "scenery_areas.h"
#include "scripted_message_boxes.h"

namespace km4::testing {

struct MemoryStore {
  MemoryStore(const CodePage& codePage, Language language)
      : files(codePage), context{files, boxes, codePage, language} {}
  MemoryFileSystem files;
  ScriptedMessageBoxes boxes;
  StoreContext context;
};

}  // namespace km4::testing

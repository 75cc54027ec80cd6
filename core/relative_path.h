// A model of PathRelativePathToA for two folders, for the file systems that are
// not Windows'. A table of cases run under Wine holds it to the real function.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform.h"

namespace km4 {

std::optional<std::string> RelativeFolderPath(std::string_view fromFolder, std::string_view toFolder,
                                              const CodePage& codePage);

}  // namespace km4

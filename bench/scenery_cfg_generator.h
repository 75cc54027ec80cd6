// A scenery.cfg of a heavy user, generated the same way every time: [General] and
// 999 areas with the keys real files hold, about 150 KB, in the store's own form.
#pragma once

#include <cstdio>
#include <string>

namespace km4::bench {

// Builds the text in one pass from the area number alone, with no randomness or clock, so equal
// counts give equal bytes. The benchmarks rely on that, on a non-empty Local in every area and on
// layers equal to area numbers.
inline std::string GenerateSceneryCfg(int areas = 999) {
  static const char* const kRegions[] = {"AFRI", "ASIA", "AUST", "EURE", "EURW",
                                         "NAMC", "NAME", "NAMW", "OCEN", "SAME"};
  static const char* const kVendors[] = {"Kumonami", "Orvane Works", "Halvora Soft", "Aerofile",
                                         "Tanuki Scenery"};
  std::string cfg;
  // Room for 999 areas is 159,968 bytes, which keeps regrowth of the string rare.
  cfg.reserve(static_cast<std::size_t>(areas) * 160 + 128);
  cfg += "[General]\r\nTitle=FS9 World Scenery\r\nDescription=FS9 Scenery Data\r\nClean_on_Exit=TRUE\r\n\r\n";
  char line[256];
  for (int n = 1; n <= areas; ++n) {
    std::snprintf(line, sizeof line, "[Area.%03d]\r\n", n);
    cfg += line;
    if (n == 1) {
      cfg += "Title=Default Terrain\r\nTexture_ID=1\r\nRemote=\r\nLocal=Scenery\\World\r\n";
    } else if (n <= 97) {
      // The "XXYY Base" areas and the regions of a default library.
      if (n <= 87) {
        // Eight areas share each first number: n = 2 gives 0000, n = 87 gives 1005.
        std::snprintf(line, sizeof line, "Title=%02d%02d Base\r\nLocal=Scenery\\%02d%02d\r\n",
                      (n - 2) / 8, (n - 2) % 8, (n - 2) / 8, (n - 2) % 8);
      } else {
        // n runs from 88 to 97 here, so the index stays within the ten regions.
        std::snprintf(line, sizeof line, "Title=%s Scenery Region\r\nLocal=Scenery\\%s\r\n",
                      kRegions[n - 88], kRegions[n - 88]);
      }
      cfg += line;
    } else {
      const char* vendor = kVendors[n % 5];
      // The letters repeat, so n itself keeps each Local distinct: n = 98 gives Aerofile\RJUD_098.
      std::snprintf(line, sizeof line,
                    "Title=%s Airport RJ%c%c %03d Photo Scenery\r\n"
                    "Local=Addon Scenery\\%s\\RJ%c%c_%03d\r\n",
                    vendor, 'A' + n % 26, 'A' + (n / 26) % 26, n, vendor, 'A' + n % 26,
                    'A' + (n / 26) % 26, n);
      cfg += line;
      if (n % 7 == 0) {
        // Yields 2 to 41, never the 1 of the first area.
        std::snprintf(line, sizeof line, "Texture_ID=%d\r\n", 2 + n % 40);
        cfg += line;
      }
      if (n % 11 == 0) {
        std::snprintf(line, sizeof line, "Remote=\\\\fileserver\\fs9\\RJ%c%c\r\n", 'A' + n % 26,
                      'A' + (n / 26) % 26);
        cfg += line;
      }
    }
    // The empty line closes the last section too; the byte-for-byte round trips in ini_bench.cpp
    // compare against it.
    std::snprintf(line, sizeof line, "Layer=%d\r\nActive=%s\r\nRequired=%s\r\n\r\n", n,
                  n % 13 == 0 ? "FALSE" : "TRUE", n <= 2 ? "TRUE" : "FALSE");
    cfg += line;
  }
  return cfg;
}

}  // namespace km4::bench

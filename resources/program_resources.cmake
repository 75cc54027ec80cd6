# The resources every program of the suite carries: the suite's icon, a manifest
# and the version information, with the project's one version number.

# Visual styles: the manifest asks for version 6 of the common controls. Off by
# default: under Wine, loading version 6 and its themed painting cost each start
# about 15 to 20 ms, more than the start-up target leaves for the windows'
# content (docs/PERFORMANCE.md, "Start-up under Wine"). Without them the
# controls have the classic look.
option(KM4_VISUAL_STYLES "Give the programs the common controls' visual styles" OFF)

set(KM4_RESOURCES_DIR ${CMAKE_CURRENT_LIST_DIR})

# km4_program_resources(<target> <description>): the target's output name is its file name.
function(km4_program_resources target description)
  set(KM4_PROGRAM ${target})
  set(KM4_DESCRIPTION "${description}")
  set(KM4_ICON ${KM4_RESOURCES_DIR}/km4.ico)
  set(KM4_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
  set(KM4_COMMON_CONTROLS_DEPENDENCY "")
  if(KM4_VISUAL_STYLES)
    string(CONCAT KM4_COMMON_CONTROLS_DEPENDENCY
      "  <dependency>\n"
      "    <dependentAssembly>\n"
      "      <assemblyIdentity type=\"win32\" name=\"Microsoft.Windows.Common-Controls\"\n"
      "                        version=\"6.0.0.0\" processorArchitecture=\"*\"\n"
      "                        publicKeyToken=\"6595b64144ccf1df\" language=\"*\"/>\n"
      "    </dependentAssembly>\n"
      "  </dependency>\n")
  endif()
  configure_file(${KM4_RESOURCES_DIR}/program.manifest.in ${KM4_MANIFEST} @ONLY)
  configure_file(${KM4_RESOURCES_DIR}/program.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  # The compiled resources change with the icon and the manifest, which the .rc only names.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}.rc PROPERTIES
    OBJECT_DEPENDS "${KM4_ICON};${KM4_MANIFEST}")
endfunction()

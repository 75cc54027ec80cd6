; The installer of Kumonami vol.4: the set-up suite's three programs, the readme,
; the folders for the facility input files, and the add-on's scenery areas. It
; records the add-on's folder where the tools look for it, can register the areas
; in each simulator's library through the tools' command line, and its
; uninstaller takes them out again before it removes anything.
;
; Built by installer/make-installer.sh, which defines:
;   TARGET      x86-unicode (the release) or amd64-unicode (the tests under Wine)
;   VERSION     the project version; VI_VERSION the same in four numbers
;   PROGRAMS    a folder holding what the release folder holds
;   AREAS_NSH   the add-on's areas: their files, to install and to remove, made
;               from the add-on's data folder
;   OUTFILE     the installer to write
;
; Exit codes, of the installer and of the uninstaller (README, "The installer"):
;   0  done
;   1  cancelled by the user
;   2  installer: a file could not be written (the rest is installed, with its
;      uninstaller, but nothing is registered); either: stopped by an error of
;      NSIS itself
;   3  installer: the files are installed, but registering in a simulator's library
;      was refused or failed, or its tool found no area of the add-on in the
;      folder (its exit code 5); uninstaller: a tool's delete command was refused
;      or failed, and nothing was removed

Unicode true
Target ${TARGET}
RequestExecutionLevel admin
ManifestSupportedOS all
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include Sections.nsh
!include StrFunc.nsh
!include "${AREAS_NSH}"

!define PRODUCT "Kumonami vol.4"
!define PUBLISHER "Halvora Soft"
!define ADDON_KEY "Software\Halvora Soft\Kumonami4"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kumonami4"
!define FS2004_KEY "Software\Microsoft\Microsoft Games\Flight Simulator\9.0"
!define FS2002_KEY "Software\Microsoft\Microsoft Games\Flight Simulator\8.0"
!define START_MENU "$SMPROGRAMS\Kumonami vol.4"
!define SHORTCUT "Kumonami vol.4 Setup.lnk"
!define UNINSTALLER "Uninstall.exe"
; The areas each tool's catalogue lists (core/catalogue.cpp; the catalogue's test
; checks these lists); a tool is asked only about its own.
!define FS2004_AREAS "AFCAD2 OrvaneShoto RJTF RJTO RJCH RJFF RJTT RJTT_GC4 Km4_Vehicles"
!define FS2002_AREAS "OrvaneShoto RJTF RJTO RJCH RJFF RJTT RJTT_GC2 Km4_Vehicles"

!define EXIT_FILES_FAILED 2
!define EXIT_TOOL_FAILED 3

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES32\Halvora Soft\Kumonami4"
ShowInstDetails show
ShowUninstDetails show
BrandingText "${PUBLISHER}"

VIProductVersion "${VI_VERSION}"
VIFileVersion "${VI_VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The language of the system's user interface picks the texts.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

LangString SecFilesName ${LANG_ENGLISH} "Kumonami vol.4 (programs and scenery)"
LangString SecFilesName ${LANG_JAPANESE} "Kumonami vol.4（プログラムとシーナリー）"
LangString SecFs2004Name ${LANG_ENGLISH} "Register in FS2004's scenery library"
LangString SecFs2004Name ${LANG_JAPANESE} "FS2004 のシーナリーライブラリに登録"
LangString SecFs2002Name ${LANG_ENGLISH} "Register in FS2002's scenery library"
LangString SecFs2002Name ${LANG_JAPANESE} "FS2002 のシーナリーライブラリに登録"
LangString NotInstalled ${LANG_ENGLISH} "(not installed)"
LangString NotInstalled ${LANG_JAPANESE} "（インストールされていません）"
LangString OutcomeDone ${LANG_ENGLISH} "done"
LangString OutcomeDone ${LANG_JAPANESE} "完了"
LangString OutcomeNothing ${LANG_ENGLISH} "nothing to do"
LangString OutcomeNothing ${LANG_JAPANESE} "処理するものはありません"
LangString OutcomeRefused ${LANG_ENGLISH} "refused"
LangString OutcomeRefused ${LANG_JAPANESE} "拒否されました"
LangString OutcomeFailed ${LANG_ENGLISH} "failed"
LangString OutcomeFailed ${LANG_JAPANESE} "失敗しました"
LangString OutcomeUsage ${LANG_ENGLISH} "command-line error"
LangString OutcomeUsage ${LANG_JAPANESE} "コマンドラインの誤り"
LangString OutcomeNoAreaFound ${LANG_ENGLISH} "no area of the add-on found in its folder"
LangString OutcomeNoAreaFound ${LANG_JAPANESE} "アドオンのフォルダにエリアが見つかりません"
LangString OutcomeNotStarted ${LANG_ENGLISH} "could not be started"
LangString OutcomeNotStarted ${LANG_JAPANESE} "起動できませんでした"
LangString RegisterNotDone ${LANG_ENGLISH} "Registering the scenery in $2's library: $3.$\r$\nThe files are installed; you can register later with the setup tool.$\r$\n$\r$\n$1"
LangString RegisterNotDone ${LANG_JAPANESE} "$2 のシーナリーライブラリへの登録: $3。$\r$\nファイルはインストールされました。後でセットアップツールで登録できます。$\r$\n$\r$\n$1"
LangString DeleteNotDone ${LANG_ENGLISH} "Deleting the scenery from $2's library: $3.$\r$\nThe uninstallation is stopped before removing any file.$\r$\n$\r$\n$1"
LangString DeleteNotDone ${LANG_JAPANESE} "$2 のシーナリーライブラリからの削除: $3。$\r$\nアンインストールを中止しました。ファイルは何も削除していません。$\r$\n$\r$\n$1"
LangString FilesNotWritten ${LANG_ENGLISH} "Some files could not be written to $INSTDIR.$\r$\nThe scenery is not registered in any library. Please run the installer again."
LangString FilesNotWritten ${LANG_JAPANESE} "$INSTDIR に書き込めないファイルがありました。$\r$\nシーナリーはどのライブラリにも登録していません。インストーラーをもう一度実行してください。"
LangString NotRegistered ${LANG_ENGLISH} "not registered (files missing)"
LangString NotRegistered ${LANG_JAPANESE} "登録していません（ファイルが不足しています）"
LangString AreaKept ${LANG_ENGLISH} "Kept (still in a scenery library):"
LangString AreaKept ${LANG_JAPANESE} "残しました（シーナリーライブラリに登録されています）:"

; --- the tools' command line

; Runs a tool of the install folder and prints what it wrote to the log.
; Push the program's file name, then the command; gives the exit code in $0
; ("error" when it could not be started) and the output in $1.
!macro KM4_RUN_TOOL un
Function ${un}RunTool
  Pop $1  ; the command
  Pop $0  ; the program
  Push $2
  Push $3
  Push $R9
  DetailPrint "$0 $1"
  nsExec::ExecToStack '"$INSTDIR\$0" $1'
  Pop $0
  Pop $1
  ; One log line for each line of the output.
  StrCpy $2 $1
  StrCpy $3 ""
  ${Do}
    StrCpy $R9 $2 1
    StrCpy $2 $2 "" 1
    ${If} $R9 == "$\n"
    ${OrIf} $R9 == ""
      ${IfThen} $3 != "" ${|} DetailPrint "  $3" ${|}
      StrCpy $3 ""
      ${IfThen} $R9 == "" ${|} ${ExitDo} ${|}
    ${ElseIf} $R9 != "$\r"
      StrCpy $3 "$3$R9"
    ${EndIf}
  ${Loop}
  Pop $R9
  Pop $3
  Pop $2
FunctionEnd

; The outcome of a tool's exit code, in words, in $3.
Function ${un}OutcomeText
  ${If} $0 == "0"
    StrCpy $3 "$(OutcomeDone)"
  ${ElseIf} $0 == "1"
    StrCpy $3 "$(OutcomeNothing)"
  ${ElseIf} $0 == "2"
    StrCpy $3 "$(OutcomeRefused)"
  ${ElseIf} $0 == "3"
    StrCpy $3 "$(OutcomeFailed)"
  ${ElseIf} $0 == "4"
    StrCpy $3 "$(OutcomeUsage)"
  ${ElseIf} $0 == "5"
    StrCpy $3 "$(OutcomeNoAreaFound)"
  ${Else}
    StrCpy $3 "$(OutcomeNotStarted) ($0)"
  ${EndIf}
FunctionEnd
!macroend
!insertmacro KM4_RUN_TOOL ""
!insertmacro KM4_RUN_TOOL "un."

; Sets the variable to 1 when the simulator's key exists (in the 32-bit view,
; where the simulators' installers write it), else to 0.
!macro KM4_KEY_EXISTS variable key
  ClearErrors
  EnumRegKey ${variable} HKLM "${key}" 0
  ${If} ${Errors}
    StrCpy ${variable} 0
  ${Else}
    StrCpy ${variable} 1
  ${EndIf}
!macroend

; --- install

Var FilesFailed

Section "$(SecFilesName)" SecFiles
  SectionIn RO
  StrCpy $FilesFailed 0
  SetOutPath "$INSTDIR"
  ; A file that cannot be written is skipped (silently, or when the user chooses
  ; Ignore) and sets the error flag.
  ClearErrors
  File "${PROGRAMS}/KM4_FS9.exe"
  File "${PROGRAMS}/KM4_FS8_update.exe"
  File "${PROGRAMS}/KM4_Launcher.exe"
  File "${PROGRAMS}/KM4_readme.txt"
  SetOutPath "$INSTDIR\New"
  File "${PROGRAMS}/New/README.txt"
  SetOutPath "$INSTDIR\Org"
  File "${PROGRAMS}/Org/README.txt"
  !insertmacro KM4_INSTALL_AREAS
  SetOutPath "$INSTDIR"
  ; What is there still gets its key and uninstaller, so that it can be removed;
  ; the tools, perhaps incomplete, are not run.
  ${If} ${Errors}
    StrCpy $FilesFailed 1
    MessageBox MB_OK|MB_ICONSTOP "$(FilesNotWritten)" /SD IDOK
    SetErrorLevel ${EXIT_FILES_FAILED}
  ${EndIf}

  ; Where the tools find the add-on's folder.
  WriteRegStr HKLM "${ADDON_KEY}" "Path" "$INSTDIR"

  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateDirectory "${START_MENU}"
  CreateShortCut "${START_MENU}\${SHORTCUT}" "$INSTDIR\KM4_Launcher.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\KM4_Launcher.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Registers the areas in one simulator's library with its tool's register command.
; A refusal or failure is shown (and in silent mode only reported by the exit
; code); the other simulator's registration still runs. No area found (5) is a
; failure too: the tool cannot see the areas just installed.
!macro KM4_REGISTER simulator program
  ${If} $FilesFailed == 1
    DetailPrint "${simulator}: $(NotRegistered)"
    Return
  ${EndIf}
  Push "${program}"
  Push "/register"
  Call RunTool
  Call OutcomeText
  ${If} $0 == "0"
  ${OrIf} $0 == "1"
    DetailPrint "${simulator}: $3"
  ${Else}
    DetailPrint "${simulator}: $3"
    StrCpy $2 "${simulator}"
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(RegisterNotDone)" /SD IDOK
    SetErrorLevel ${EXIT_TOOL_FAILED}
  ${EndIf}
!macroend

Section "$(SecFs2004Name)" SecFs2004
  !insertmacro KM4_REGISTER "FS2004" "KM4_FS9.exe"
SectionEnd

Section "$(SecFs2002Name)" SecFs2002
  !insertmacro KM4_REGISTER "FS2002" "KM4_FS8_update.exe"
SectionEnd

; A simulator's registration is offered only when the simulator is installed.
!macro KM4_OFFER section key
  !insertmacro KM4_KEY_EXISTS $0 "${key}"
  ${If} $0 == 0
    SectionSetFlags ${section} ${SF_RO}
    SectionGetText ${section} $1
    SectionSetText ${section} "$1 $(NotInstalled)"
  ${EndIf}
!macroend

Function .onInit
  SetRegView 32
  SetShellVarContext all
  !insertmacro KM4_OFFER ${SecFs2004} "${FS2004_KEY}"
  !insertmacro KM4_OFFER ${SecFs2002} "${FS2002_KEY}"
FunctionEnd

; --- uninstall

${UnStrLoc}

Var KeepArea

; Takes the areas out of one library with its tool's delete command and the
; conservative answers; anything but done or nothing to do stops the uninstaller
; before it has removed anything.
!macro KM4_DELETE simulator program key
  !insertmacro KM4_KEY_EXISTS $0 "${key}"
  ${If} $0 == 1
    Push "${program}"
    Push "/delete"
    Call un.RunTool
    Call un.OutcomeText
    DetailPrint "${simulator}: $3"
    ${If} $0 != "0"
    ${AndIf} $0 != "1"
      StrCpy $2 "${simulator}"
      MessageBox MB_OK|MB_ICONSTOP "$(DeleteNotDone)" /SD IDOK
      SetErrorLevel ${EXIT_TOOL_FAILED}
      Abort
    ${EndIf}
  ${EndIf}
!macroend

; Sets KeepArea to 1 when the simulator's library still lists the area (the tool's
; status says so, or cannot say otherwise).
!macro KM4_ASK_STATUS area program key areas
  ${UnStrLoc} $0 " ${areas} " " ${area} " ">"
  ${If} $0 != ""
    !insertmacro KM4_KEY_EXISTS $0 "${key}"
    ${If} $0 == 1
      Push "${program}"
      Push "/status ${area}"
      Call un.RunTool
      ${IfThen} $0 != "1" ${|} StrCpy $KeepArea 1 ${|}
    ${EndIf}
  ${EndIf}
!macroend

; The start and end of one area's removal (AREAS_NSH puts its files and folders
; between): an area a library still lists keeps its folder, so that no listed area
; points at a folder that is gone.
!macro KM4_REMOVE_AREA area
  StrCpy $KeepArea 0
  !insertmacro KM4_ASK_STATUS "${area}" "KM4_FS9.exe" "${FS2004_KEY}" "${FS2004_AREAS}"
  !insertmacro KM4_ASK_STATUS "${area}" "KM4_FS8_update.exe" "${FS2002_KEY}" "${FS2002_AREAS}"
  ${If} $KeepArea == 1
    DetailPrint "$(AreaKept) ${area}"
  ${Else}
!macroend
!macro KM4_REMOVE_AREA_END
  ${EndIf}
!macroend

Section "Uninstall"
  !insertmacro KM4_DELETE "FS2004" "KM4_FS9.exe" "${FS2004_KEY}"
  !insertmacro KM4_DELETE "FS2002" "KM4_FS8_update.exe" "${FS2002_KEY}"

  ; The tools are still needed here: they answer which areas stay listed.
  !insertmacro KM4_REMOVE_AREAS
  RMDir "$INSTDIR\Addon Scenery\Halvora Soft"
  RMDir "$INSTDIR\Addon Scenery"

  Delete "$INSTDIR\KM4_FS9.exe"
  Delete "$INSTDIR\KM4_FS8_update.exe"
  Delete "$INSTDIR\KM4_Launcher.exe"
  Delete "$INSTDIR\KM4_readme.txt"
  Delete "$INSTDIR\New\README.txt"
  RMDir "$INSTDIR\New"
  Delete "$INSTDIR\Org\README.txt"
  RMDir "$INSTDIR\Org"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"

  Delete "${START_MENU}\${SHORTCUT}"
  RMDir "${START_MENU}"
  DeleteRegKey HKLM "${ADDON_KEY}"
  DeleteRegKey /ifempty HKLM "Software\Halvora Soft"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

Function un.onInit
  SetRegView 32
  SetShellVarContext all
FunctionEnd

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
; Exit codes (README, "The installer"):
;   0  done
;   1  cancelled by the user
;   2  installer: a file could not be written (the rest is installed, with its
;      uninstaller, but nothing is registered); either: stopped by an error of
;      NSIS itself
;   3  installer: the files are installed, but registering in a simulator's library
;      was refused or failed, or its tool found no area of the add-on in the
;      folder (its exit code 5); uninstaller: a tool's delete command was refused
;      or failed, and nothing was removed
;   4  installer: refused, the add-on is installed in another folder; nothing written
;   5  installer: refused, the folder's name does not fit the ANSI code page; nothing
;      written
;   6  uninstaller: removed, but area folders were kept that a library could not be
;      asked about (its tool could not be run, or this is not the installation the
;      tools use)
;   7  uninstaller: not finished, a file or folder could not be removed (held open
;      by a program); the uninstaller and the add-on's entries stay for another run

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
!define EXIT_OTHER_FOLDER 4
!define EXIT_FOLDER_NAME 5
!define EXIT_AREAS_KEPT 6
!define EXIT_NOT_REMOVED 7
; The tools' refusal (another copy runs, a read-only scenery.cfg, the simulator
; runs): worth another try once the cause is gone.
!define TOOL_REFUSED 2

!ifdef DEMO
  Name "${PRODUCT} (demo)"
  !define PRODUCT_SHOWN "${PRODUCT} (demo)"
!else
  Name "${PRODUCT}"
  !define PRODUCT_SHOWN "${PRODUCT}"
!endif
OutFile "${OUTFILE}"
; No InstallDir: .onInit tells a folder given with /D= from none, and then takes
; the recorded installation's folder or the default one.
!define DEFAULT_FOLDER "$PROGRAMFILES32\Halvora Soft\Kumonami4"
ShowInstDetails show
ShowUninstDetails show
BrandingText "${PUBLISHER}"

VIProductVersion "${VI_VERSION}"
VIFileVersion "${VI_VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT_SHOWN}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT_SHOWN} Setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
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

LangString NoLibrary ${LANG_ENGLISH} "(no scenery library)"
LangString NoLibrary ${LANG_JAPANESE} "（シーナリーライブラリがありません）"
LangString NoLibraryDetail ${LANG_ENGLISH} "no scenery library (scenery.cfg): nothing to do"
LangString NoLibraryDetail ${LANG_JAPANESE} "シーナリーライブラリ（scenery.cfg）がありません: 処理するものはありません"
LangString RegisterRefused ${LANG_ENGLISH} "Registering the scenery in $2's library was refused.$\r$\nClose what the message below names (the simulator, the setup tool) or let the file be written, then choose Retry. Cancel installs the files without registering; you can register later with the setup tool.$\r$\n$\r$\n$1"
LangString RegisterRefused ${LANG_JAPANESE} "$2 のシーナリーライブラリへの登録が拒否されました。$\r$\n下のメッセージが示すもの（シミュレーター、セットアップツール）を終了するか、ファイルを書き込めるようにしてから「再試行」を選んでください。「キャンセル」では登録せずにファイルをインストールします。後でセットアップツールで登録できます。$\r$\n$\r$\n$1"
LangString DeleteRefused ${LANG_ENGLISH} "Deleting the scenery from $2's library was refused.$\r$\nClose what the message below names (the simulator, the setup tool) or let the file be written, then choose Retry. Cancel stops the uninstallation before removing any file.$\r$\n$\r$\n$1"
LangString DeleteRefused ${LANG_JAPANESE} "$2 のシーナリーライブラリからの削除が拒否されました。$\r$\n下のメッセージが示すもの（シミュレーター、セットアップツール）を終了するか、ファイルを書き込めるようにしてから「再試行」を選んでください。「キャンセル」ではファイルを何も削除せずにアンインストールを中止します。$\r$\n$\r$\n$1"
LangString ToolNotStarted ${LANG_ENGLISH} "$2: $0 could not be started; the areas its library may still list keep their folders"
LangString ToolNotStarted ${LANG_JAPANESE} "$2: $0 を起動できませんでした。ライブラリに登録されているかもしれないエリアのフォルダーは残します"
LangString NotTheToolsFolder ${LANG_ENGLISH} "The setup tools use the installation in $0, not this one: no scenery library is changed, and the add-on's registry entries and Start-menu entry stay."
LangString NotTheToolsFolder ${LANG_JAPANESE} "セットアップツールが使うのはこのフォルダーではなく $0 のインストールです。シーナリーライブラリは変更せず、アドオンのレジストリとスタートメニューの項目は残します。"
LangString FolderOutsideCodePage ${LANG_ENGLISH} "The setup tools cannot name this folder: its name has characters the system's code page cannot hold. No scenery library is changed."
LangString FolderOutsideCodePage ${LANG_JAPANESE} "このフォルダー名にはシステムのコードページで表せない文字があるため、セットアップツールはこのフォルダーを扱えません。シーナリーライブラリは変更しません。"
LangString AreaKeptUnasked ${LANG_ENGLISH} "Kept (a scenery library that could not be asked may list it):"
LangString AreaKeptUnasked ${LANG_JAPANESE} "残しました（確認できなかったシーナリーライブラリに登録されているかもしれません）:"
LangString AreasKeptUnasked ${LANG_ENGLISH} "The uninstallation is finished, but the folders of these areas were kept, because a scenery library that may list them could not be asked:$\r$\n$\r$\n$KeptAreas$\r$\n$\r$\nThey are in $INSTDIR\Addon Scenery\Halvora Soft. Delete them from the simulator's scenery library first, then delete the folders."
LangString AreasKeptUnasked ${LANG_JAPANESE} "アンインストールは完了しましたが、登録されているかもしれないシーナリーライブラリを確認できなかったため、次のエリアのフォルダーを残しました:$\r$\n$\r$\n$KeptAreas$\r$\n$\r$\nフォルダーは $INSTDIR\Addon Scenery\Halvora Soft にあります。先にシミュレーターのシーナリーライブラリから削除し、それからフォルダーを削除してください。"
LangString NotRemoved ${LANG_ENGLISH} "Could not be removed:"
LangString NotRemoved ${LANG_JAPANESE} "削除できませんでした:"
LangString FilesNotRemoved ${LANG_ENGLISH} "Some files or folders could not be removed; a program may be using them (the simulator, the launcher, a setup tool):$\r$\n$\r$\n$NotRemovedList$\r$\nThe uninstaller and the entry in the list of installed programs stay. Close those programs and run the uninstaller again."
LangString FilesNotRemoved ${LANG_JAPANESE} "削除できなかったファイルやフォルダーがあります。プログラム（シミュレーター、ランチャー、セットアップツール）が使用中かもしれません:$\r$\n$\r$\n$NotRemovedList$\r$\nアンインストーラーとインストール済みプログラムの一覧の項目は残します。それらのプログラムを終了してから、もう一度アンインストーラーを実行してください。"
LangString OtherFolderRecorded ${LANG_ENGLISH} "${PRODUCT} is already installed in $RecordedFolder.$\r$\nIt can be installed again only into that folder. To install it into another folder, uninstall it first."
LangString OtherFolderRecorded ${LANG_JAPANESE} "${PRODUCT} はすでに $RecordedFolder にインストールされています。$\r$\n再インストールはそのフォルダーにのみできます。別のフォルダーにインストールするには、先にアンインストールしてください。"
LangString FolderNameOutsideCodePage ${LANG_ENGLISH} "The folder $INSTDIR cannot be used: its name has characters that the system's code page cannot hold, so neither the setup tools nor the simulators could name it.$\r$\nPlease choose a folder whose name uses only characters of the system's language."
LangString FolderNameOutsideCodePage ${LANG_JAPANESE} "フォルダー $INSTDIR は使えません。名前にシステムのコードページで表せない文字があるため、セットアップツールもシミュレーターもこのフォルダーを扱えません。$\r$\nシステムの言語の文字だけを使った名前のフォルダーを選んでください。"
LangString FolderNotWritable ${LANG_ENGLISH} "Nothing can be written to $INSTDIR. Nothing is installed."
LangString FolderNotWritable ${LANG_JAPANESE} "$INSTDIR に書き込めません。何もインストールしていません。"

; --- the tools' command line

; Runs a tool of the install folder and prints what it wrote to the log.
; Push the program's file name, then the command; gives the exit code in $0
; ("error" when it could not be started) and the output in $1. A start that
; failed is tried twice more: the system may fail to set up a new process now and
; then, and nothing of the tool has run then. So is a run that wrote nothing: every
; run of a tool ends with a line that says its outcome, so an exit code without it
; is not the tool's answer.
!macro KM4_RUN_TOOL un
Function ${un}RunTool
  Pop $1  ; the command
  Pop $0  ; the program
  Push $2
  Push $3
  Push $R9
  DetailPrint "$0 $1"
  StrCpy $2 $0
  StrCpy $3 $1
  StrCpy $R9 1
  ${Do}
    nsExec::ExecToStack '"$INSTDIR\$2" $3'
    Pop $0
    Pop $1
    ${If} $0 != "error"
    ${AndIf} $1 != ""
      ${ExitDo}
    ${EndIf}
    ${If} $R9 >= 3
      StrCpy $0 "error"
      ${ExitDo}
    ${EndIf}
    IntOp $R9 $R9 + 1
    Sleep 500
  ${Loop}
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

; --- folders and libraries

!macro KM4_FOLDER_FUNCTIONS un
; The scenery.cfg a simulator's tool works on, as the tool finds it: the key's
; "EXE Path" without trailing backslashes, the user's VirtualStore copy first
; (where Windows keeps the simulator's own writes under a protected folder). Push
; the simulator's key; gives the file in $0, empty when the simulator has no
; library: no key, an empty "EXE Path", no scenery.cfg.
Function ${un}LibraryOf
  Exch $1
  Push $2
  ClearErrors
  ReadRegStr $0 HKLM $1 "EXE Path"
  ${Do}
    StrLen $2 $0
    ${IfThen} $2 <= 3 ${|} ${ExitDo} ${|}
    StrCpy $2 $0 1 -1
    ${IfThen} $2 != "\" ${|} ${ExitDo} ${|}
    StrCpy $0 $0 -1
  ${Loop}
  ${If} $0 != ""
    ; The VirtualStore of the user running this, as the tool run from here sees it.
    SetShellVarContext current
    StrCpy $1 "$LOCALAPPDATA\VirtualStore"
    SetShellVarContext all
    ; Only a path on a local drive, "X:\...", has a VirtualStore copy.
    StrCpy $2 $0 2 1
    ${If} $2 == ":\"
      StrCpy $2 $0 "" 2
      ${If} ${FileExists} "$1$2\scenery.cfg"
        StrCpy $0 "$1$2\scenery.cfg"
        Goto done
      ${EndIf}
    ${EndIf}
    ${If} ${FileExists} "$0\scenery.cfg"
      StrCpy $0 "$0\scenery.cfg"
    ${Else}
      StrCpy $0 ""
    ${EndIf}
  ${EndIf}
  done:
  Pop $2
  Pop $1
FunctionEnd

; Sets $0 to the folder in $0 as one spelling of it: full, in short names (so that
; long and short names, case, "." and ".." and trailing backslashes compare
; equal), without a trailing backslash; empty when the folder does not exist.
Function ${un}FolderIdentity
  Push $1
  ${Do}
    StrLen $1 $0
    ${IfThen} $1 <= 3 ${|} ${ExitDo} ${|}
    StrCpy $1 $0 1 -1
    ${IfThen} $1 != "\" ${|} ${ExitDo} ${|}
    StrCpy $0 $0 -1
  ${Loop}
  ${If} $0 == ""
  ${OrIfNot} ${FileExists} "$0\*.*"
    StrCpy $0 ""
  ${Else}
    GetFullPathName /SHORT $0 $0
    ${Do}
      StrLen $1 $0
      ${IfThen} $1 <= 3 ${|} ${ExitDo} ${|}
      StrCpy $1 $0 1 -1
      ${IfThen} $1 != "\" ${|} ${ExitDo} ${|}
      StrCpy $0 $0 -1
    ${Loop}
  ${EndIf}
  Pop $1
FunctionEnd

; Push two folders; $0 is 1 when both are the same existing folder, else 0.
Function ${un}SameFolder
  Exch $1
  Exch
  Exch $2
  Push $3
  StrCpy $0 $1
  Call ${un}FolderIdentity
  StrCpy $3 $0
  StrCpy $0 $2
  Call ${un}FolderIdentity
  ${If} $0 != ""
  ${AndIf} $0 == $3
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
FunctionEnd

; $0 is 1 when $INSTDIR converts to the system's ANSI code page with no character
; replaced (no best fit either): only then can the tools, which take ANSI paths,
; and the simulators name it.
Function ${un}FolderFitsCodePage
  Push $1
  Push $2
  Push $3
  StrCpy $3 $INSTDIR
  ; CP_ACP, WC_NO_BEST_FIT_CHARS; the last argument receives "a default character was used".
  System::Call 'kernel32::WideCharToMultiByte(i 0, i 0x400, w r3, i -1, m .r2, i ${NSIS_MAX_STRLEN}, p 0, *i 0 r1) i .r0'
  ${If} $0 > 0
  ${AndIf} $1 == 0
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
FunctionEnd
!macroend
!insertmacro KM4_FOLDER_FUNCTIONS ""
!insertmacro KM4_FOLDER_FUNCTIONS "un."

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
; The folder of the installation the add-on's key records, when its uninstaller
; is still there; empty when there is none.
Var RecordedFolder

; The folder may be installed into: $0 is 0, or the exit code of the refusal after
; its message. Another folder than the recorded installation's would leave two
; installations sharing one key, one uninstall entry and one set of library
; entries; a name outside the code page, a folder the tools cannot name.
Function CheckFolder
  Call FolderFitsCodePage
  ${If} $0 == 0
    MessageBox MB_OK|MB_ICONSTOP "$(FolderNameOutsideCodePage)" /SD IDOK
    StrCpy $0 ${EXIT_FOLDER_NAME}
    Return
  ${EndIf}
  ${If} $RecordedFolder != ""
    Push $INSTDIR
    Push $RecordedFolder
    Call SameFolder
    ${If} $0 == 0
      MessageBox MB_OK|MB_ICONSTOP "$(OtherFolderRecorded)" /SD IDOK
      StrCpy $0 ${EXIT_OTHER_FOLDER}
      Return
    ${EndIf}
  ${EndIf}
  StrCpy $0 0
FunctionEnd

Function DirectoryLeave
  Call CheckFolder
  ${IfThen} $0 != 0 ${|} Abort ${|}
FunctionEnd

Section "$(SecFilesName)" SecFiles
  SectionIn RO
  StrCpy $FilesFailed 0
  SetOutPath "$INSTDIR"
  ; The uninstaller and the entries first: whatever stops the copy (a file that
  ; cannot be written, skipped or aborted), what was written can be removed.
  ClearErrors
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "$(FolderNotWritable)" /SD IDOK
    RMDir "$INSTDIR"
    SetErrorLevel ${EXIT_FILES_FAILED}
    Abort
  ${EndIf}
  ; Where the tools find the add-on's folder.
  WriteRegStr HKLM "${ADDON_KEY}" "Path" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\KM4_Launcher.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1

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
  ; What is there can be removed; the tools, perhaps incomplete, are not run.
  ${If} ${Errors}
    StrCpy $FilesFailed 1
    MessageBox MB_OK|MB_ICONSTOP "$(FilesNotWritten)" /SD IDOK
    SetErrorLevel ${EXIT_FILES_FAILED}
  ${EndIf}

  CreateDirectory "${START_MENU}"
  CreateShortCut "${START_MENU}\${SHORTCUT}" "$INSTDIR\KM4_Launcher.exe"
SectionEnd

; Registers the areas in one simulator's library with its tool's register command.
; A refusal offers Retry; a refusal given up on and a failure are shown (in silent
; mode only reported by the exit code); the other simulator's registration still
; runs. "No area found" is a failure: the areas were just copied, so the tool
; cannot see them.
!macro KM4_REGISTER simulator program key
  ${If} $FilesFailed == 1
    DetailPrint "${simulator}: $(NotRegistered)"
    Return
  ${EndIf}
  Push "${key}"
  Call LibraryOf
  ${If} $0 == ""
    DetailPrint "${simulator}: $(NoLibraryDetail)"
    Return
  ${EndIf}
  StrCpy $2 "${simulator}"
  ${Do}
    Push "${program}"
    Push "/register"
    Call RunTool
    Call OutcomeText
    DetailPrint "${simulator}: $3"
    ${If} $0 == "0"
    ${OrIf} $0 == "1"
      ${ExitDo}
    ${ElseIf} $0 == "${TOOL_REFUSED}"
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(RegisterRefused)" /SD IDCANCEL IDRETRY retry
      SetErrorLevel ${EXIT_TOOL_FAILED}
      ${ExitDo}
      retry:
    ${Else}
      MessageBox MB_OK|MB_ICONEXCLAMATION "$(RegisterNotDone)" /SD IDOK
      SetErrorLevel ${EXIT_TOOL_FAILED}
      ${ExitDo}
    ${EndIf}
  ${Loop}
!macroend

Section "$(SecFs2004Name)" SecFs2004
  !insertmacro KM4_REGISTER "FS2004" "KM4_FS9.exe" "${FS2004_KEY}"
SectionEnd

Section "$(SecFs2002Name)" SecFs2002
  !insertmacro KM4_REGISTER "FS2002" "KM4_FS8_update.exe" "${FS2002_KEY}"
SectionEnd

; A simulator's registration is offered only when the simulator is installed and
; has its library.
!macro KM4_OFFER section key
  !insertmacro KM4_KEY_EXISTS $0 "${key}"
  ${If} $0 == 0
    StrCpy $2 "$(NotInstalled)"
  ${Else}
    Push "${key}"
    Call LibraryOf
    StrCpy $2 ""
    ${IfThen} $0 == "" ${|} StrCpy $2 "$(NoLibrary)" ${|}
  ${EndIf}
  ${If} $2 != ""
    SectionSetFlags ${section} ${SF_RO}
    SectionGetText ${section} $1
    SectionSetText ${section} "$1 $2"
  ${EndIf}
!macroend

Function .onInit
  SetRegView 32
  SetShellVarContext all
  StrCpy $RecordedFolder ""
  ReadRegStr $0 HKLM "${ADDON_KEY}" "Path"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\${UNINSTALLER}"
    StrCpy $RecordedFolder $0
  ${EndIf}
  ; Without /D=, a reinstall or upgrade goes where the add-on already is.
  ${If} $INSTDIR == ""
    ${If} $RecordedFolder != ""
      StrCpy $INSTDIR $RecordedFolder
    ${Else}
      StrCpy $INSTDIR "${DEFAULT_FOLDER}"
    ${EndIf}
  ${EndIf}
  ; Silent mode has no folder page: the same check, before anything is written.
  ${If} ${Silent}
    Call CheckFolder
    ${If} $0 != 0
      SetErrorLevel $0
      Abort
    ${EndIf}
  ${EndIf}
  !insertmacro KM4_OFFER ${SecFs2004} "${FS2004_KEY}"
  !insertmacro KM4_OFFER ${SecFs2002} "${FS2002_KEY}"
FunctionEnd

; --- uninstall

${UnStrLoc}

Var KeepArea
; The libraries (their scenery.cfg, empty when none) and whether each one's tool
; answers (1), or could not be asked (0).
Var Fs2004Library
Var Fs2002Library
Var Fs2004Asked
Var Fs2002Asked
; 1 when the add-on's key records this folder: only then do the tools work on this
; installation, and only then are the shared entries this uninstaller's to remove.
Var RunTools
Var OwnsEntries
Var RecordedPath
; What to tell at the end: areas kept unasked, things that could not be removed.
Var KeptAreas
Var NotRemovedList

; Takes the areas out of one library with its tool's delete command and the
; conservative answers. No library: nothing to clean. A tool that cannot be
; started leaves the library unasked (its areas' folders are then kept). A
; refusal offers Retry; a refusal given up on, or a failure, stops the uninstaller
; before it has removed anything. Push the program, with the simulator's name in
; $2; gives 1 in $0 when the tool answered, 0 when it could not be started.
Function un.DeleteFromLibrary
  Exch $R1
  ${Do}
    Push $R1
    Push "/delete"
    Call un.RunTool
    Call un.OutcomeText
    DetailPrint "$2: $3"
    ${If} $0 == "0"
    ${OrIf} $0 == "1"
      StrCpy $0 1
      ${ExitDo}
    ${ElseIf} $0 == "error"
      StrCpy $0 $R1
      DetailPrint "$(ToolNotStarted)"
      StrCpy $0 0
      ${ExitDo}
    ${ElseIf} $0 == "${TOOL_REFUSED}"
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(DeleteRefused)" /SD IDCANCEL IDRETRY retry
      SetErrorLevel ${EXIT_TOOL_FAILED}
      Abort
      retry:
    ${Else}
      MessageBox MB_OK|MB_ICONSTOP "$(DeleteNotDone)" /SD IDOK
      SetErrorLevel ${EXIT_TOOL_FAILED}
      Abort
    ${EndIf}
  ${Loop}
  Pop $R1
FunctionEnd

!macro KM4_DELETE simulator program library asked
  StrCpy ${asked} 0
  ${If} ${library} == ""
    DetailPrint "${simulator}: $(NoLibraryDetail)"
  ${ElseIf} $RunTools == 1
    StrCpy $2 "${simulator}"
    Push "${program}"
    Call un.DeleteFromLibrary
    StrCpy ${asked} $0
  ${EndIf}
!macroend

; $0 is 1 when the library in $R1 mentions the area $R0 by its folder's name or
; short name (case ignored), or cannot be read; 0 when it cannot list the area's
; folder. Every path that names a folder, absolute or relative, spells its name.
Function un.LibraryMayNameArea
  Push $1
  Push $2
  Push $3
  Push $4
  ; The short name of the area's folder.
  GetFullPathName /SHORT $2 "$INSTDIR\Addon Scenery\Halvora Soft\$R0"
  StrCpy $1 ""
  ${Do}
    StrCpy $3 $2 1 -1
    ${IfThen} $3 == "" ${|} ${ExitDo} ${|}
    ${IfThen} $3 == "\" ${|} ${ExitDo} ${|}
    StrCpy $1 "$3$1"
    StrCpy $2 $2 -1
  ${Loop}
  ${IfThen} $1 == "" ${|} StrCpy $1 $R0 ${|}
  ClearErrors
  FileOpen $2 $R1 r
  ${If} ${Errors}
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
    ; Each piece read goes after the end of the one before, so that a name split
    ; between two pieces of a long line is found too.
    StrCpy $4 ""
    ${Do}
      ClearErrors
      FileRead $2 $3
      ${IfThen} ${Errors} ${|} ${ExitDo} ${|}
      StrCpy $3 "$4$3"
      ${UnStrLoc} $4 $3 $R0 ">"
      ${If} $4 == ""
        ${UnStrLoc} $4 $3 $1 ">"
      ${EndIf}
      ${If} $4 != ""
        StrCpy $0 1
        ${ExitDo}
      ${EndIf}
      StrCpy $4 $3 "" -64
    ${Loop}
    FileClose $2
  ${EndIf}
  Pop $4
  Pop $3
  Pop $2
  Pop $1
FunctionEnd

; Whether one simulator's library may still list the area $R0 (in its tool's
; catalogue): KeepArea becomes 1 when it does, 2 (unless already 1) when it may.
; A tool that answers decides with
; its status (any answer but "not listed" keeps the folder); a library that could
; not be asked keeps every area it mentions.
!macro KM4_ASK_STATUS program library asked areas
  ${UnStrLoc} $0 " ${areas} " " $R0 " ">"
  ${If} $0 != ""
  ${AndIf} ${library} != ""
    ${If} ${asked} == 1
      Push "${program}"
      Push "/status $R0"
      Call un.RunTool
      ${If} $0 == "0"
        StrCpy $KeepArea 1
      ${ElseIf} $0 != "1"
      ${AndIf} $KeepArea == 0
        StrCpy $KeepArea 2
      ${EndIf}
    ${Else}
      StrCpy $R1 ${library}
      Call un.LibraryMayNameArea
      ${If} $0 == 1
      ${AndIf} $KeepArea == 0
        StrCpy $KeepArea 2
      ${EndIf}
    ${EndIf}
  ${EndIf}
!macroend

; KeepArea for the area $R0: 0 remove, 1 kept as listed, 2 kept unasked. An area
; whose folder is not there has nothing to keep.
Function un.DecideArea
  StrCpy $KeepArea 0
  ${IfNot} ${FileExists} "$INSTDIR\Addon Scenery\Halvora Soft\$R0\*.*"
    Return
  ${EndIf}
  !insertmacro KM4_ASK_STATUS "KM4_FS9.exe" $Fs2004Library $Fs2004Asked "${FS2004_AREAS}"
  ; Listed in one library, the folder stays whatever the other says.
  ${If} $KeepArea != 1
    !insertmacro KM4_ASK_STATUS "KM4_FS8_update.exe" $Fs2002Library $Fs2002Asked "${FS2002_AREAS}"
  ${EndIf}
  ${If} $KeepArea == 1
    DetailPrint "$(AreaKept) $R0"
  ${ElseIf} $KeepArea == 2
    DetailPrint "$(AreaKeptUnasked) $R0"
    StrCpy $KeptAreas "$KeptAreas$R0$\r$\n"
  ${EndIf}
FunctionEnd

; The start and end of one area's removal (AREAS_NSH puts its files and folders
; between): an area a library still lists, or may list, keeps its folder, so that
; no listed area points at a folder that is gone.
!macro KM4_REMOVE_AREA area
  StrCpy $R0 "${area}"
  Call un.DecideArea
  ${If} $KeepArea == 0
!macroend
!macro KM4_REMOVE_AREA_END
  ${EndIf}
!macroend

; Removes a file of the installation; one that is there and cannot be removed
; (held open by a program) is noted.
Function un.RemoveFile
  Exch $0
  ClearErrors
  Delete $0
  ${If} ${Errors}
    DetailPrint "$(NotRemoved) $0"
    StrCpy $NotRemovedList "$NotRemovedList$0$\r$\n"
  ${EndIf}
  Pop $0
FunctionEnd
!macro KM4_REMOVE_FILE path
  Push "${path}"
  Call un.RemoveFile
!macroend

; Removes a folder of the installation when it is empty; one that still holds
; something (a file of the user's own, or one noted as not removed) stays, one
; that is empty and cannot be removed is noted.
Function un.RemoveFolder
  Exch $0
  Push $1
  Push $2
  Push $3
  ClearErrors
  RMDir $0
  ${If} ${Errors}
  ${AndIf} ${FileExists} "$0\*.*"
    ; Empty: nothing in it but "." and "..".
    StrCpy $3 1
    FindFirst $1 $2 "$0\*.*"
    ${Do}
      ${IfThen} $2 == "" ${|} ${ExitDo} ${|}
      ${If} $2 != "."
      ${AndIf} $2 != ".."
        StrCpy $3 0
        ${ExitDo}
      ${EndIf}
      FindNext $1 $2
    ${Loop}
    FindClose $1
    ${If} $3 == 1
      DetailPrint "$(NotRemoved) $0"
      StrCpy $NotRemovedList "$NotRemovedList$0$\r$\n"
    ${EndIf}
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
!macro KM4_REMOVE_FOLDER path
  Push "${path}"
  Call un.RemoveFolder
!macroend

Section "Uninstall"
  StrCpy $KeptAreas ""
  StrCpy $NotRemovedList ""
  Push "${FS2004_KEY}"
  Call un.LibraryOf
  StrCpy $Fs2004Library $0
  Push "${FS2002_KEY}"
  Call un.LibraryOf
  StrCpy $Fs2002Library $0

  ; The tools work on the folder the add-on's key records, and only on a folder
  ; they can name.
  ReadRegStr $RecordedPath HKLM "${ADDON_KEY}" "Path"
  Push $RecordedPath
  Push $INSTDIR
  Call un.SameFolder
  StrCpy $RunTools $0
  StrCpy $OwnsEntries $0
  ${If} $RunTools == 0
    ; No installation recorded at all: an uninstall entry naming this folder is this one's.
    ${If} $RecordedPath == ""
      ReadRegStr $2 HKLM "${UNINSTALL_KEY}" "InstallLocation"
      Push $2
      Push $INSTDIR
      Call un.SameFolder
      StrCpy $OwnsEntries $0
    ${EndIf}
    StrCpy $0 $RecordedPath
    ${IfThen} $0 == "" ${|} StrCpy $0 "-" ${|}
    DetailPrint "$(NotTheToolsFolder)"
  ${Else}
    Call un.FolderFitsCodePage
    ${If} $0 == 0
      StrCpy $RunTools 0
      DetailPrint "$(FolderOutsideCodePage)"
    ${EndIf}
  ${EndIf}

  !insertmacro KM4_DELETE "FS2004" "KM4_FS9.exe" $Fs2004Library $Fs2004Asked
  !insertmacro KM4_DELETE "FS2002" "KM4_FS8_update.exe" $Fs2002Library $Fs2002Asked

  ; The tools are still needed here: they answer which areas stay listed.
  !insertmacro KM4_REMOVE_AREAS
  !insertmacro KM4_REMOVE_FOLDER "$INSTDIR\Addon Scenery\Halvora Soft"
  !insertmacro KM4_REMOVE_FOLDER "$INSTDIR\Addon Scenery"

  !insertmacro KM4_REMOVE_FILE "$INSTDIR\KM4_FS9.exe"
  !insertmacro KM4_REMOVE_FILE "$INSTDIR\KM4_FS8_update.exe"
  !insertmacro KM4_REMOVE_FILE "$INSTDIR\KM4_Launcher.exe"
  !insertmacro KM4_REMOVE_FILE "$INSTDIR\KM4_readme.txt"
  !insertmacro KM4_REMOVE_FILE "$INSTDIR\New\README.txt"
  !insertmacro KM4_REMOVE_FOLDER "$INSTDIR\New"
  !insertmacro KM4_REMOVE_FILE "$INSTDIR\Org\README.txt"
  !insertmacro KM4_REMOVE_FOLDER "$INSTDIR\Org"

  ${If} $NotRemovedList == ""
  ${AndIf} $OwnsEntries == 1
    !insertmacro KM4_REMOVE_FILE "${START_MENU}\${SHORTCUT}"
    !insertmacro KM4_REMOVE_FOLDER "${START_MENU}"
  ${EndIf}
  ; Not finished: the uninstaller and the entries stay, for a run once the
  ; programs holding the files have ended.
  ${If} $NotRemovedList != ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(FilesNotRemoved)" /SD IDOK
    SetErrorLevel ${EXIT_NOT_REMOVED}
    Return
  ${EndIf}

  ; Run in place (_?=), the uninstaller cannot delete its own file.
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  ${If} $OwnsEntries == 1
    DeleteRegKey HKLM "${ADDON_KEY}"
    DeleteRegKey /ifempty HKLM "Software\Halvora Soft"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ${EndIf}
  ${If} $KeptAreas != ""
    MessageBox MB_OK|MB_ICONINFORMATION "$(AreasKeptUnasked)" /SD IDOK
    SetErrorLevel ${EXIT_AREAS_KEPT}
  ${EndIf}
SectionEnd

Function un.onInit
  SetRegView 32
  SetShellVarContext all
FunctionEnd

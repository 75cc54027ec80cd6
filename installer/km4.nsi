; The installer of Kumonami vol.4: the set-up suite's three programs, the readme,
; the folders for the facility input files, and the add-on's scenery areas. It
; records the add-on's folder where the tools look for it, can register the areas
; in each simulator's library through the tools' command line, and its
; uninstaller takes them out again before it removes anything.
;
; What it decides itself: nothing about a folder or a library. The tools answer
; those questions (/installfolder:, /uninstallfolder:, /library, /keepfolder:)
; from the code their commands act by, and a tool's answer is its exit code
; together with its result line (/result). The script shows the pages, copies
; the files, writes the registry entries and runs the tools in order. A library
; whose tool gives no answer stays unasked, and keeps every area folder of that
; tool. What this uninstaller may do in its folder is asked of a copy of the
; FS2004 tool that it carries itself, so that it is answered also when the
; installed tools are missing or broken.
;
; Built by installer/make-installer.sh, which defines:
;   TARGET      x86-unicode (the release) or amd64-unicode (the tests under Wine)
;   VERSION     the project version; VI_VERSION the same in four numbers
;   PROGRAMS    a folder holding what the release folder holds
;   AREAS_NSH   the add-on's areas: their files, to install and to remove, made
;               from the add-on's data folder
;   OUTFILE     the installer to write
;   DEMO        defined for the demo installer (stand-in areas)
;   ICON        the add-on's icon, for the installer, the uninstaller and their windows
;
; Exit codes (README, "The installer"); each means one outcome:
;   0  done
;   1  cancelled by the user
;   2  installer: a file could not be written (the rest is installed, with its
;      uninstaller, but nothing is registered); uninstaller: stopped by an error
;      of NSIS itself
;   3  installer: the files are installed, but registering in a simulator's library
;      was refused, failed or could not be asked for; uninstaller: a library's
;      delete was refused or failed before any library changed: nothing removed
;   4  installer: refused, the add-on is installed in another folder; nothing written
;   5  installer: refused, the folder's name does not fit the ANSI code page; nothing
;      written
;   6  uninstaller: removed, but area folders were kept that a library could not be
;      asked about (its tool gave no answer, its folder's name or drive cannot be
;      reached, or this is not the installation the tools use)
;   7  uninstaller: not finished, a file or folder could not be removed (held open
;      by a program); the tools, the uninstaller and the entries stay for another run
;   8  either: refused, another installer or uninstaller of the add-on is running;
;      nothing written
;   9  installer: the uninstaller could not be written into the folder (or the
;      folder's drive is not there); nothing installed
;  10  installer: refused, the folder is a drive's root or not a full path; nothing
;      written
;  11  installer: the entries an earlier installation's folder left in a library
;      could not be deleted; nothing installed
;  12  uninstaller: partly removed, a library's delete failed after the other
;      library had changed; no file removed, run it again to finish
;  13  installer: the setup tool that checks the folder gave no answer; nothing
;      written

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
!ifdef DEMO
  !define PRODUCT_SHOWN "${PRODUCT} (demo)"
!else
  !define PRODUCT_SHOWN "${PRODUCT}"
!endif
!define ADDON_KEY "Software\Halvora Soft\Kumonami4"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kumonami4"
!define FS2004_KEY "Software\Microsoft\Microsoft Games\Flight Simulator\9.0"
!define FS2002_KEY "Software\Microsoft\Microsoft Games\Flight Simulator\8.0"
!define START_MENU "$SMPROGRAMS\${PRODUCT_SHOWN}"
; The Start-menu entry is named for what it opens; installers before this one
; named it "Setup", which the installer and the uninstaller remove.
!define SHORTCUT "Kumonami vol.4 Launcher.lnk"
!define OLD_SHORTCUT "Kumonami vol.4 Setup.lnk"
!define UNINSTALLER "Uninstall.exe"
!define MAKER_FOLDER "$PROGRAMFILES32\Halvora Soft"
!define DEFAULT_FOLDER "${MAKER_FOLDER}\Kumonami4"
; The areas each tool's catalogue lists (core/catalogue.cpp; the catalogue's test
; checks these lists); a tool is asked only about its own.
!define FS2004_AREAS "AFCAD2 OrvaneShoto RJTF RJTO RJCH RJFF RJTT RJTT_GC4 Km4_Vehicles"
!define FS2002_AREAS "OrvaneShoto RJTF RJTO RJCH RJFF RJTT RJTT_GC2 Km4_Vehicles"
; Held by the installer and the uninstaller for their whole run: one at a time.
!define SETUP_MUTEX "Global\Kumonami4-Setup"
; How long a tool may run before it counts as hung and is ended (ms): a tool
; answers in a second or two, a cold start under load in a few more.
!define TOOL_TIME_LIMIT 60000

!define EXIT_FILES_FAILED 2
!define EXIT_TOOL_FAILED 3
!define EXIT_OTHER_FOLDER 4
!define EXIT_FOLDER_NAME 5
!define EXIT_AREAS_KEPT 6
!define EXIT_NOT_REMOVED 7
!define EXIT_ALREADY_RUNNING 8
!define EXIT_UNINSTALLER_NOT_WRITTEN 9
!define EXIT_FOLDER_NOT_FULL 10
!define EXIT_EARLIER_ENTRIES 11
!define EXIT_PARTLY_REMOVED 12
!define EXIT_FOLDER_NOT_ASKED 13
; The tools' answers that the script goes by (core/command_line.h, Outcome). A
; refusal (another copy runs, a read-only scenery.cfg, the simulator runs) is
; worth another try once the cause is gone.
!define TOOL_REFUSED 2
!define TOOL_SIMULATOR_MISSING 7
!define TOOL_FOLDER_NOT_FULL 9
!define TOOL_FOLDER_OUTSIDE_CODE_PAGE 10
!define TOOL_OTHER_INSTALLATION 11
!define TOOL_EARLIER_ENTRIES 12
!define TOOL_NOT_RECORDED_HERE 13
!define TOOL_ENTRIES_ONLY 14
!define TOOL_FOLDER_DRIVE_MISSING 15

; Every tool run is given /result: its output then ends with this line and the
; exit code, the same in every language and code page (core/command_line.cpp; a
; native test compares them). An exit code is the tool's answer only with that
; line: a program ended from outside (taskkill /F ends it with 1, which /status
; uses for "not listed"), or one that crashed, writes none.
!define RESULT_LINE "KM4 RESULT "
; A refusal's reason is the line before it: this, then "readonly", "simulator",
; "tool" or "facmerge".
!define REFUSAL_LINE "KM4 REFUSED "

Name "${PRODUCT_SHOWN}"
OutFile "${OUTFILE}"
; No InstallDir: .onInit tells a folder given with /D= from none, and then takes
; the recorded installation's folder or the default one.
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
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (C) ${PUBLISHER}"

; The last page's texts, and the log's closing line.
Var FinishTitle
Var FinishSubtitle
Var FinishText
CompletedText "$FinishTitle"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
; The last pages say what the run did: the texts are set as it goes (FinishTitle,
; FinishText), so that a failure is never shown as a success.
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "$FinishTitle"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "$FinishSubtitle"
!define MUI_WELCOMEPAGE_TITLE_3LINES
!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
!insertmacro MUI_PAGE_WELCOME
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_COMPONENTS
; The folder page takes any text: the FS2004 tool judges the folder when the user
; leaves the page, and a refusal says why (NSIS's own page greys out Install for a
; missing drive, a root or a relative path without a word).
Page custom FolderPage FolderPageLeave
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE_3LINES
!define MUI_FINISHPAGE_TITLE "$FinishTitle"
!define MUI_FINISHPAGE_TEXT "$FinishText"
!define MUI_FINISHPAGE_SHOWREADME
!define MUI_FINISHPAGE_SHOWREADME_TEXT "$(FinishShowReadme)"
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION ShowReadme
!define MUI_FINISHPAGE_RUN "$INSTDIR\KM4_Launcher.exe"
!define MUI_FINISHPAGE_RUN_TEXT "$(FinishStartLauncher)"
!define MUI_FINISHPAGE_RUN_NOTCHECKED
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishPageShow
!insertmacro MUI_PAGE_FINISH
!define MUI_UNCONFIRMPAGE_TEXT_TOP "$(UninstallConfirmText)"
!define MUI_PAGE_HEADER_SUBTEXT "$(UninstallConfirmSubtitle)"
!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "$FinishTitle"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "$FinishSubtitle"
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE_3LINES
!define MUI_FINISHPAGE_TITLE "$FinishTitle"
!define MUI_FINISHPAGE_TEXT "$FinishText"
; What is removed at the next start is said in the text; the page asks for no restart.
!define MUI_FINISHPAGE_NOREBOOTSUPPORT
!insertmacro MUI_UNPAGE_FINISH
; The language of the system's user interface picks the texts.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

LangString SecFilesName ${LANG_ENGLISH} "${PRODUCT_SHOWN}: programs and scenery"
LangString SecFilesName ${LANG_JAPANESE} "${PRODUCT_SHOWN}：プログラムとシーナリー"
LangString SecFs2004Name ${LANG_ENGLISH} "Register in FS2004's scenery library"
LangString SecFs2004Name ${LANG_JAPANESE} "FS2004 のシーナリーライブラリに登録"
LangString SecFs2002Name ${LANG_ENGLISH} "Register in FS2002's scenery library"
LangString SecFs2002Name ${LANG_JAPANESE} "FS2002 のシーナリーライブラリに登録"
LangString NotInstalled ${LANG_ENGLISH} "(not installed)"
LangString NotInstalled ${LANG_JAPANESE} "（未インストール）"
LangString OutcomeDone ${LANG_ENGLISH} "done"
LangString OutcomeDone ${LANG_JAPANESE} "完了"
LangString OutcomeNothing ${LANG_ENGLISH} "nothing to do"
LangString OutcomeNothing ${LANG_JAPANESE} "処理するものはありません"
LangString OutcomeRefused ${LANG_ENGLISH} "refused"
LangString OutcomeRefused ${LANG_JAPANESE} "拒否されました"
LangString OutcomeRefusedSimulator ${LANG_ENGLISH} "refused: $2 is running"
LangString OutcomeRefusedSimulator ${LANG_JAPANESE} "拒否されました（$2 が実行中です）"
LangString OutcomeRefusedTool ${LANG_ENGLISH} "refused: $2's setup tool is running"
LangString OutcomeRefusedTool ${LANG_JAPANESE} "拒否されました（$2 のセットアップツールが実行中です）"
LangString OutcomeRefusedReadOnly ${LANG_ENGLISH} "refused: its scenery.cfg is read-only, and was left as it is"
LangString OutcomeRefusedReadOnly ${LANG_JAPANESE} "拒否しました（scenery.cfg が読み取り専用のため、変更していません）"
LangString OutcomeFailed ${LANG_ENGLISH} "failed (the setup tool's lines in the log say why)"
LangString OutcomeFailed ${LANG_JAPANESE} "失敗しました（理由はログのセットアップツールの行にあります）"
LangString OutcomeUsage ${LANG_ENGLISH} "command-line error"
LangString OutcomeUsage ${LANG_JAPANESE} "コマンドラインの誤り"
LangString OutcomeNoAreaFound ${LANG_ENGLISH} "no area of the add-on found in its folder"
LangString OutcomeNoAreaFound ${LANG_JAPANESE} "アドオンのフォルダーにエリアが見つかりません"
LangString OutcomeNotStarted ${LANG_ENGLISH} "could not be started, no answer"
LangString OutcomeNotStarted ${LANG_JAPANESE} "起動できませんでした（応答なし）"
LangString OutcomeTimedOut ${LANG_ENGLISH} "did not answer within the time limit and was ended, no answer"
LangString OutcomeTimedOut ${LANG_JAPANESE} "制限時間内に応答がなかったため終了させました（応答なし）"
LangString OutcomeAbnormal ${LANG_ENGLISH} "ended abnormally ($R6), no answer"
LangString OutcomeAbnormal ${LANG_JAPANESE} "異常終了しました（$R6、応答なし）"
LangString OutcomeNoClosingLine ${LANG_ENGLISH} "ended with exit code $R7 without its closing line, no answer"
LangString OutcomeNoClosingLine ${LANG_JAPANESE} "終了コード $R7 で終了しましたが、結果の行がありません（応答なし）"
LangString RegisterNotDone ${LANG_ENGLISH} "Registering the scenery in $2's library: $3.$\r$\nThe files are installed; you can register later with the setup tool."
LangString RegisterNotDone ${LANG_JAPANESE} "$2 のシーナリーライブラリへの登録: $3。$\r$\nファイルはインストールされました。後でセットアップツールで登録できます。"
LangString DeleteNotDone ${LANG_ENGLISH} "Deleting the scenery from $2's library: $3.$\r$\nThe uninstallation is stopped before removing any file; no scenery library was changed."
LangString DeleteNotDone ${LANG_JAPANESE} "$2 のシーナリーライブラリからの削除: $3。$\r$\nアンインストールを中止しました。ファイルは何も削除しておらず、シーナリーライブラリも変更していません。"
LangString PartlyRemoved ${LANG_ENGLISH} "Deleting the scenery from $2's library: $3.$\r$\nThe scenery is already deleted from $ChangedLibraries's library. No file was removed. Once the cause is mended, run the uninstaller again: it finishes the job."
LangString PartlyRemoved ${LANG_JAPANESE} "$2 のシーナリーライブラリからの削除: $3。$\r$\n$ChangedLibraries のシーナリーライブラリからは削除済みです。ファイルは何も削除していません。原因を取り除いてから、もう一度アンインストーラーを実行すると、残りを完了します。"
LangString FilesNotWritten ${LANG_ENGLISH} "Some files could not be written to $INSTDIR.$\r$\nThe scenery is not registered in any library. Please run the installer again."
LangString FilesNotWritten ${LANG_JAPANESE} "$INSTDIR に書き込めないファイルがありました。$\r$\nシーナリーはどのライブラリにも登録していません。インストーラーをもう一度実行してください。"
LangString NotRegistered ${LANG_ENGLISH} "not registered (files missing)"
LangString NotRegistered ${LANG_JAPANESE} "登録していません（ファイルが不足しています）"
LangString AreaKept ${LANG_ENGLISH} "Kept (still in a scenery library):"
LangString AreaKept ${LANG_JAPANESE} "残しました（シーナリーライブラリに登録されています）:"

LangString NoLibrary ${LANG_ENGLISH} "(no scenery library)"
LangString NoLibrary ${LANG_JAPANESE} "（ライブラリなし）"
LangString NoLibraryDetail ${LANG_ENGLISH} "no scenery library (scenery.cfg): nothing to do"
LangString NoLibraryDetail ${LANG_JAPANESE} "シーナリーライブラリ（scenery.cfg）がありません: 処理するものはありません"
LangString RegisterRefused ${LANG_ENGLISH} "Registering the scenery in $2's library was $3.$\r$\nClose it, then choose Retry. Cancel installs the files without registering; you can register later with the setup tool."
LangString RegisterRefused ${LANG_JAPANESE} "$2 のシーナリーライブラリへの登録は$3。$\r$\n終了してから「再試行」を選んでください。「キャンセル」では登録せずにファイルをインストールします。後でセットアップツールで登録できます。"
LangString DeleteRefused ${LANG_ENGLISH} "Deleting the scenery from $2's library was $3.$\r$\nClose it, then choose Retry. Cancel stops the uninstallation before removing any file."
LangString DeleteRefused ${LANG_JAPANESE} "$2 のシーナリーライブラリからの削除は$3。$\r$\n終了してから「再試行」を選んでください。「キャンセル」ではファイルを何も削除せずにアンインストールを中止します。"
LangString EarlierRefused ${LANG_ENGLISH} "Deleting the scenery that the earlier installation in $RecordedFolder left in $2's library was $3.$\r$\nClose it, then choose Retry. Cancel stops the installation before anything is installed."
LangString EarlierRefused ${LANG_JAPANESE} "以前の $RecordedFolder のインストールが $2 のシーナリーライブラリに残した登録の削除は$3。$\r$\n終了してから「再試行」を選んでください。「キャンセル」では何もインストールせずに中止します。"
; A read-only scenery.cfg: the question the setup tool asks in its window.
LangString RegisterReadOnly ${LANG_ENGLISH} "$2's scenery library (scenery.cfg) is read-only.$\r$\nWrite it anyway, to register the scenery?$\r$\n$\r$\nNo leaves it as it is; you can register later with the setup tool."
LangString RegisterReadOnly ${LANG_JAPANESE} "$2 のシーナリーライブラリ（scenery.cfg）は読み取り専用です。$\r$\nシーナリーを登録するために、書き込みますか？$\r$\n$\r$\n「いいえ」では変更しません。後でセットアップツールで登録できます。"
LangString DeleteReadOnly ${LANG_ENGLISH} "$2's scenery library (scenery.cfg) is read-only.$\r$\nWrite it anyway, to delete the scenery from it?$\r$\n$\r$\nNo stops the uninstallation before removing any file."
LangString DeleteReadOnly ${LANG_JAPANESE} "$2 のシーナリーライブラリ（scenery.cfg）は読み取り専用です。$\r$\nシーナリーを削除するために、書き込みますか？$\r$\n$\r$\n「いいえ」ではファイルを何も削除せずにアンインストールを中止します。"
LangString EarlierReadOnly ${LANG_ENGLISH} "$2's scenery library (scenery.cfg) is read-only.$\r$\nWrite it anyway, to delete the scenery that the earlier installation in $RecordedFolder left in it?$\r$\n$\r$\nNo stops the installation before anything is installed."
LangString EarlierReadOnly ${LANG_JAPANESE} "$2 のシーナリーライブラリ（scenery.cfg）は読み取り専用です。$\r$\n以前の $RecordedFolder のインストールが残した登録を削除するために、書き込みますか？$\r$\n$\r$\n「いいえ」では何もインストールせずに中止します。"
LangString EarlierNotDone ${LANG_ENGLISH} "Deleting the scenery that the earlier installation in $RecordedFolder left in $2's library: $3.$\r$\nNothing is installed."
LangString EarlierNotDone ${LANG_JAPANESE} "以前の $RecordedFolder のインストールが $2 のシーナリーライブラリに残した登録の削除: $3。$\r$\n何もインストールしていません。"
LangString ToolNoAnswer ${LANG_ENGLISH} "$2: $0 $3; the areas its library may still list keep their folders"
LangString ToolNoAnswer ${LANG_JAPANESE} "$2: $0 は$3。ライブラリに登録されているかもしれないエリアのフォルダーは残します"
LangString NotTheToolsFolder ${LANG_ENGLISH} "The setup tools use the installation in $0, not this one: no scenery library is changed, and the add-on's registry entries and Start-menu entry stay."
LangString NotTheToolsFolder ${LANG_JAPANESE} "セットアップツールが使うのはこのフォルダーではなく $0 のインストールです。シーナリーライブラリは変更せず、アドオンのレジストリとスタートメニューの項目は残します。"
LangString ToolsCannotWorkHere ${LANG_ENGLISH} "The setup tools cannot work on this installation (the add-on's registry entry records no folder, or this folder's name has characters the system's code page cannot hold): no scenery library is changed."
LangString ToolsCannotWorkHere ${LANG_JAPANESE} "セットアップツールはこのインストールを扱えません（アドオンのレジストリにフォルダーが登録されていないか、このフォルダー名にシステムのコードページで表せない文字があります）。シーナリーライブラリは変更しません。"
LangString NoneRecorded ${LANG_ENGLISH} "No installation of the add-on is recorded for the setup tools, and the list of installed programs names another folder: no scenery library is changed, and the add-on's registry entries and Start-menu entry stay."
LangString NoneRecorded ${LANG_JAPANESE} "セットアップツールが扱うアドオンのインストールは登録されておらず、インストール済みプログラムの一覧は別のフォルダーを指しています。シーナリーライブラリは変更せず、アドオンのレジストリとスタートメニューの項目は残します。"
LangString OwnerNotAsked ${LANG_ENGLISH} "The uninstaller's copy of the setup tool gave no answer (KM4_FS9.exe $3): no scenery library is changed, and the add-on's registry entries and Start-menu entry stay."
LangString OwnerNotAsked ${LANG_JAPANESE} "アンインストーラーのセットアップツールが応答しませんでした（KM4_FS9.exe は$3）。シーナリーライブラリは変更せず、アドオンのレジストリとスタートメニューの項目は残します。"
LangString AreaKeptUnasked ${LANG_ENGLISH} "Kept (a scenery library that could not be asked may list it):"
LangString AreaKeptUnasked ${LANG_JAPANESE} "残しました（確認できなかったシーナリーライブラリに登録されているかもしれません）:"
LangString AreasKeptUnasked ${LANG_ENGLISH} "The uninstallation is finished, but the folders of these areas were kept, because a scenery library that may list them could not be asked:$\r$\n$\r$\n$KeptAreas$\r$\n$UnaskedReasons$\r$\nThey are in $INSTDIR\Addon Scenery\Halvora Soft. Delete them from the simulator's scenery library first, then delete the folders."
LangString AreasKeptUnasked ${LANG_JAPANESE} "アンインストールは完了しましたが、登録されているかもしれないシーナリーライブラリを確認できなかったため、次のエリアのフォルダーを残しました:$\r$\n$\r$\n$KeptAreas$\r$\n$UnaskedReasons$\r$\nフォルダーは $INSTDIR\Addon Scenery\Halvora Soft にあります。先にシミュレーターのシーナリーライブラリから削除し、それからフォルダーを削除してください。"
LangString NotRemoved ${LANG_ENGLISH} "Could not be removed:"
LangString NotRemoved ${LANG_JAPANESE} "削除できませんでした:"
LangString FilesNotRemoved ${LANG_ENGLISH} "Some files or folders could not be removed; a program may be using them (the simulator, the launcher, a setup tool):$\r$\n$\r$\n$NotRemovedList$\r$\nThe setup tools, the uninstaller and the entry in the list of installed programs stay. Close those programs and run the uninstaller again."
LangString FilesNotRemoved ${LANG_JAPANESE} "削除できなかったファイルやフォルダーがあります。プログラム（シミュレーター、ランチャー、セットアップツール）が使用中かもしれません:$\r$\n$\r$\n$NotRemovedList$\r$\nセットアップツール、アンインストーラーとインストール済みプログラムの一覧の項目は残します。それらのプログラムを終了してから、もう一度アンインストーラーを実行してください。"
LangString OtherFolderRecorded ${LANG_ENGLISH} "${PRODUCT_SHOWN} is already installed in $RecordedFolder.$\r$\nIt can be installed again only into that folder. To install it into another folder, uninstall it first."
LangString OtherFolderRecorded ${LANG_JAPANESE} "${PRODUCT_SHOWN} はすでに $RecordedFolder にインストールされています。$\r$\n再インストールはそのフォルダーにのみできます。別のフォルダーにインストールするには、先にアンインストールしてください。"
LangString FolderNameOutsideCodePage ${LANG_ENGLISH} "The folder $R1 cannot be used: its name has characters that the system's code page cannot hold, so neither the setup tools nor the simulators could name it.$\r$\nPlease choose a folder whose name uses only characters of the system's language."
LangString FolderNameOutsideCodePage ${LANG_JAPANESE} "フォルダー $R1 は使えません。名前にシステムのコードページで表せない文字があるため、セットアップツールもシミュレーターもこのフォルダーを扱えません。$\r$\nシステムの言語の文字だけを使った名前のフォルダーを選んでください。"
LangString FolderNotFull ${LANG_ENGLISH} "The folder $R1 cannot be used: a drive's root or a relative path is not taken. Please give the full path of a folder, such as ${DEFAULT_FOLDER}."
LangString FolderNotFull ${LANG_JAPANESE} "フォルダー $R1 は使えません。ドライブのルートや相対パスは指定できません。${DEFAULT_FOLDER} のように、フォルダーのフルパスを指定してください。"
LangString FolderDriveMissing ${LANG_ENGLISH} "The folder $R1 cannot be used: its drive or network share is not there. Please choose a folder on a drive of this computer."
LangString FolderDriveMissing ${LANG_JAPANESE} "フォルダー $R1 は使えません。そのドライブまたはネットワーク共有が見つかりません。このコンピューターのドライブにあるフォルダーを選んでください。"
LangString FolderNotWritable ${LANG_ENGLISH} "The uninstaller could not be written to $INSTDIR. Nothing is installed."
LangString FolderNotWritable ${LANG_JAPANESE} "$INSTDIR にアンインストーラーを書き込めません。何もインストールしていません。"
LangString LibraryUnreachable ${LANG_ENGLISH} "its scenery library cannot be reached (see the setup tool's lines in the log)"
LangString LibraryUnreachable ${LANG_JAPANESE} "シーナリーライブラリを確認できません（ログのセットアップツールの行を参照してください）"
LangString LibraryNotAsked ${LANG_ENGLISH} "$0 $3"
LangString LibraryNotAsked ${LANG_JAPANESE} "$0 は$3"
LangString FolderNotAsked ${LANG_ENGLISH} "The setup tool could not check the folder $INSTDIR: KM4_FS9.exe $3. Nothing is installed."
LangString FolderNotAsked ${LANG_JAPANESE} "セットアップツールがフォルダー $INSTDIR を確認できませんでした（KM4_FS9.exe は$3）。何もインストールしていません。"
LangString SetupRunning ${LANG_ENGLISH} "Another installer or uninstaller of ${PRODUCT_SHOWN} is running. Let it finish, then start this one again."
LangString SetupRunning ${LANG_JAPANESE} "${PRODUCT_SHOWN} の別のインストーラーまたはアンインストーラーが実行中です。終了してから、もう一度起動してください。"

!ifdef DEMO
  LangString DemoNote ${LANG_ENGLISH} "This is a demo: its scenery areas are stand-ins, not the add-on's scenery.$\r$\n$\r$\n"
  LangString DemoNote ${LANG_JAPANESE} "これはデモ版です。シーナリーエリアは代わりのもので、アドオンのシーナリーではありません。$\r$\n$\r$\n"
!else
  LangString DemoNote ${LANG_ENGLISH} ""
  LangString DemoNote ${LANG_JAPANESE} ""
!endif
LangString WelcomeText ${LANG_ENGLISH} "Setup will install ${PRODUCT_SHOWN} and register its scenery in the scenery libraries of FS2004 and FS2002, where they are installed.$\r$\n$\r$\n$(DemoNote)Please close the flight simulators before you go on.$\r$\n$\r$\n$_CLICK"
LangString WelcomeText ${LANG_JAPANESE} "${PRODUCT_SHOWN} をインストールし、インストールされている FS2004 と FS2002 のシーナリーライブラリにシーナリーを登録します。$\r$\n$\r$\n$(DemoNote)続ける前にフライトシミュレーターを終了してください。$\r$\n$\r$\n$_CLICK"
LangString FolderPageTitle ${LANG_ENGLISH} "Choose Install Location"
LangString FolderPageTitle ${LANG_JAPANESE} "インストール先の選択"
LangString FolderPageSubtitle ${LANG_ENGLISH} "Choose the folder in which to install ${PRODUCT_SHOWN}."
LangString FolderPageSubtitle ${LANG_JAPANESE} "${PRODUCT_SHOWN} をインストールするフォルダーを選んでください。"
LangString FolderPageText ${LANG_ENGLISH} "Setup will install ${PRODUCT_SHOWN} in the following folder. To install in a different folder, click Browse and select another folder, or type its full path. Click Install to start the installation."
LangString FolderPageText ${LANG_JAPANESE} "${PRODUCT_SHOWN} を次のフォルダーにインストールします。別のフォルダーにインストールするには、「参照」を押してフォルダーを選ぶか、フルパスを入力してください。「インストール」を押すとインストールを始めます。"
LangString FolderPageBox ${LANG_ENGLISH} "Destination Folder"
LangString FolderPageBox ${LANG_JAPANESE} "インストール先のフォルダー"
LangString FolderBrowseText ${LANG_ENGLISH} "Select the folder to install ${PRODUCT_SHOWN} in:"
LangString FolderBrowseText ${LANG_JAPANESE} "${PRODUCT_SHOWN} をインストールするフォルダーを選んでください:"
LangString EntryComments ${LANG_ENGLISH} "Scenery of five airports in Japan for FS2004 and FS2002"
LangString EntryComments ${LANG_JAPANESE} "FS2004・FS2002 用の日本の5空港のシーナリー"
LangString FinishShowReadme ${LANG_ENGLISH} "&Show the readme"
LangString FinishShowReadme ${LANG_JAPANESE} "readme を表示する(&S)"
LangString FinishStartLauncher ${LANG_ENGLISH} "Start the &launcher"
LangString FinishStartLauncher ${LANG_JAPANESE} "ランチャーを起動する(&L)"
LangString InstalledTitle ${LANG_ENGLISH} "${PRODUCT_SHOWN} is installed"
LangString InstalledTitle ${LANG_JAPANESE} "${PRODUCT_SHOWN} のインストールが完了しました"
LangString InstalledSubtitle ${LANG_ENGLISH} "Setup was completed successfully."
LangString InstalledSubtitle ${LANG_JAPANESE} "セットアップは正常に完了しました。"
LangString InstalledText ${LANG_ENGLISH} "${PRODUCT_SHOWN} is installed in $INSTDIR.$\r$\n$\r$\n"
LangString InstalledText ${LANG_JAPANESE} "${PRODUCT_SHOWN} を $INSTDIR にインストールしました。$\r$\n$\r$\n"
LangString NotCompleteTitle ${LANG_ENGLISH} "The installation is not complete"
LangString NotCompleteTitle ${LANG_JAPANESE} "インストールは完了していません"
LangString NotCompleteSubtitle ${LANG_ENGLISH} "Some steps were not done; the last page says which."
LangString NotCompleteSubtitle ${LANG_JAPANESE} "行えなかった処理があります。最後のページを確認してください。"
LangString SummaryRegistered ${LANG_ENGLISH} "Its scenery is registered in $2's scenery library.$\r$\n"
LangString SummaryRegistered ${LANG_JAPANESE} "$2 のシーナリーライブラリにシーナリーを登録しました。$\r$\n"
LangString SummaryNotRegistered ${LANG_ENGLISH} "NOT registered in $2's scenery library: $3. You can register it later with the setup tool, from the launcher.$\r$\n"
LangString SummaryNotRegistered ${LANG_JAPANESE} "$2 のシーナリーライブラリには登録していません: $3。後でランチャーからセットアップツールを起動して登録できます。$\r$\n"
LangString SummaryFilesFailed ${LANG_ENGLISH} "Some files could not be written, so the scenery was not registered. Close the programs that may use them and run the installer again.$\r$\n"
LangString SummaryFilesFailed ${LANG_JAPANESE} "書き込めないファイルがあったため、シーナリーは登録していません。それらを使っているかもしれないプログラムを終了して、もう一度インストーラーを実行してください。$\r$\n"
; Three lines fit above the folder: no "click Uninstall" (the button says it).
LangString UninstallConfirmText ${LANG_ENGLISH} "${PRODUCT_SHOWN} will be removed from the folder below, and its scenery from the scenery libraries (scenery.cfg) of FS2004 and FS2002. scenery.HVS_BAK, scenery.HVS_ORG and NewScenery.CFG stay in each simulator's folder."
LangString UninstallConfirmText ${LANG_JAPANESE} "${PRODUCT_SHOWN} を次のフォルダーから、そのシーナリーを FS2004 と FS2002 の scenery.cfg から削除します。scenery.HVS_BAK、scenery.HVS_ORG、NewScenery.CFG は各シミュレーターのフォルダーに残ります。"
LangString UninstallConfirmSubtitle ${LANG_ENGLISH} "Remove ${PRODUCT_SHOWN} from your computer."
LangString UninstallConfirmSubtitle ${LANG_JAPANESE} "${PRODUCT_SHOWN} をこのコンピューターから削除します。"
LangString RemovedTitle ${LANG_ENGLISH} "${PRODUCT_SHOWN} is removed"
LangString RemovedTitle ${LANG_JAPANESE} "${PRODUCT_SHOWN} のアンインストールが完了しました"
LangString RemovedSubtitle ${LANG_ENGLISH} "Uninstall was completed successfully."
LangString RemovedSubtitle ${LANG_JAPANESE} "アンインストールは正常に完了しました。"
LangString RemovedText ${LANG_ENGLISH} "${PRODUCT_SHOWN} was removed from your computer, and its scenery from the scenery libraries.$\r$\n"
LangString RemovedText ${LANG_JAPANESE} "${PRODUCT_SHOWN} をコンピューターから、そのシーナリーをシーナリーライブラリから削除しました。$\r$\n"
LangString NotRemovedTitle ${LANG_ENGLISH} "The uninstallation is not finished"
LangString NotRemovedTitle ${LANG_JAPANESE} "アンインストールは完了していません"
LangString KeptTitle ${LANG_ENGLISH} "${PRODUCT_SHOWN} is removed, some area folders kept"
LangString KeptTitle ${LANG_JAPANESE} "アンインストールは完了しましたが、エリアのフォルダーを残しました"
LangString FolderLeftText ${LANG_ENGLISH} "$\r$\nThe folder $INSTDIR could not be removed: a program may have it open (Notepad with the readme, say). Once that program is closed, you can delete it.$\r$\n"
LangString FolderLeftText ${LANG_JAPANESE} "$\r$\nフォルダー $INSTDIR を削除できませんでした。プログラム（readme を開いたメモ帳など）が使用中かもしれません。そのプログラムを終了すれば、フォルダーを削除できます。$\r$\n"
LangString RemovedAtRestart ${LANG_ENGLISH} "$\r$\nThe uninstaller's own file and the folder $INSTDIR are removed when Windows next starts.$\r$\n"
LangString RemovedAtRestart ${LANG_JAPANESE} "$\r$\nアンインストーラー自身のファイルとフォルダー $INSTDIR は、次に Windows を起動したときに削除されます。$\r$\n"
LangString FolderKeptText ${LANG_ENGLISH} "$\r$\nThe folder $INSTDIR stays: it holds files that the installer did not put there.$\r$\n"
LangString FolderKeptText ${LANG_JAPANESE} "$\r$\nフォルダー $INSTDIR は残ります。インストーラーが置いたものではないファイルがあります。$\r$\n"
LangString FolderLeftTitle ${LANG_ENGLISH} "${PRODUCT_SHOWN} is removed, its folder is left"
LangString FolderLeftTitle ${LANG_JAPANESE} "アンインストールは完了しましたが、フォルダーが残っています"
; NSIS's own Japanese texts spell "folder" and "uninstaller" without the long
; vowel mark; the installer's texts use one spelling throughout.
LangString ^DirSubCaption ${LANG_JAPANESE} ": インストール フォルダー"
LangString ^UnDirSubCaption ${LANG_JAPANESE} ": アンインストール フォルダー"
LangString ^UninstallingSubText ${LANG_JAPANESE} "フォルダー:"
; NSIS's own Japanese Uninstall button is in half-width katakana, which fits the
; button's width; the Install button likewise.
LangString ^InstallBtn ${LANG_JAPANESE} "ｲﾝｽﾄｰﾙ(&I)"
LangString ^CreateFolder ${LANG_JAPANESE} "フォルダー作成: "
LangString ^OutputFolder ${LANG_JAPANESE} "出力先フォルダー: "
LangString ^RemoveFolder ${LANG_JAPANESE} "フォルダー削除: "
LangString ^CreatedUninstaller ${LANG_JAPANESE} "アンインストーラー作成: "

; --- the tools' command line


; Where the tools run from: the install folder, or for the entries an earlier
; installation left, copies in the plug-ins folder.
Var ToolFolder

; STARTUPINFOW as CreateProcess takes it, for this build's pointer size (the
; System plug-in packs a structure's members, so the padding is spelled out):
; cb, lpReserved, lpDesktop, lpTitle, dwX to dwFillAttribute, dwFlags
; (STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW), wShowWindow (SW_HIDE),
; cbReserved2, lpReserved2, hStdInput, hStdOutput, hStdError (the pipe in $6).
!if "${TARGET}" == "amd64-unicode"
  !define STARTUP_INFO "(i 104, i 0, p 0, p 0, p 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0x101, &i2 0, &i2 0, i 0, p 0, p 0, p r6, p r6)"
!else
  !define STARTUP_INFO "(i 68, p 0, p 0, p 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0x101, &i2 0, &i2 0, p 0, p 0, p r6, p r6)"
!endif
; The output kept for the log and the closing line: its end, in bytes.
!define TOOL_OUTPUT_KEPT 1000
!define TOOL_OUTPUT_BUFFER 65536

!macro KM4_RUN_TOOL un
; Runs the command line on the stack with its output into a pipe, for the time
; limit at most (counted from its start): $0 is its exit code, "error" when it
; could not be started, or "timeout" when it was still running at the limit and
; was ended; $1 the end of its output (bytes in the ANSI code page, as the tools
; write it).
Function ${un}ExecTool
  Exch $R9
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  Push $7
  Push $8
  StrCpy $0 "error"
  StrCpy $1 ""
  ; The pipe: the tool's end ($6) inherited, this end ($5) not.
  System::Call 'kernel32::CreatePipe(*p .r5, *p .r6, p 0, i ${TOOL_OUTPUT_BUFFER}) i .r2'
  ${If} $2 == 0
    Goto done
  ${EndIf}
  ; HANDLE_FLAG_INHERIT
  System::Call 'kernel32::SetHandleInformation(p r6, i 1, i 1)'
  System::Call '*${STARTUP_INFO} p .r7'
  ; PROCESS_INFORMATION
  System::Call '*(p 0, p 0, i 0, i 0) p .r8'
  ; CREATE_NO_WINDOW
  System::Call 'kernel32::CreateProcessW(p 0, w R9, p 0, p 0, i 1, i 0x08000000, p 0, p 0, p r7, p r8) i .r2'
  System::Free $7
  System::Call 'kernel32::CloseHandle(p r6)'
  ${If} $2 == 0
    System::Free $8
    System::Call 'kernel32::CloseHandle(p r5)'
    Goto done
  ${EndIf}
  System::Call '*$8(p .r3, p .r4)'
  System::Free $8
  System::Call 'kernel32::CloseHandle(p r4)'
  ; Read while it runs, so that a full pipe never holds it up; keep the end.
  System::Alloc ${TOOL_OUTPUT_BUFFER}
  Pop $7
  StrCpy $8 0
  System::Call 'kernel32::GetTickCount() i .r4'
  ${Do}
    System::Call 'kernel32::WaitForSingleObject(p r3, i 20) i .r2'
    Push $2
    ; What the pipe holds now.
    ${Do}
      System::Call 'kernel32::PeekNamedPipe(p r5, p 0, i 0, p 0, *i 0 r6, p 0) i .r2'
      ${IfThen} $2 == 0 ${|} ${ExitDo} ${|}
      ${IfThen} $6 == 0 ${|} ${ExitDo} ${|}
      ${If} $8 > 32768
        ; Keep the last part, for the end of the output.
        IntOp $2 $8 - 16384
        IntPtrOp $6 $7 + $2
        System::Call 'kernel32::RtlMoveMemory(p r7, p r6, i 16384)'
        StrCpy $8 16384
      ${EndIf}
      IntPtrOp $6 $7 + $8
      ; Room for the terminating zero.
      IntOp $2 ${TOOL_OUTPUT_BUFFER} - $8
      IntOp $2 $2 - 1
      System::Call 'kernel32::ReadFile(p r5, p r6, i r2, *i 0 r2, p 0) i .r6'
      ${IfThen} $6 == 0 ${|} ${ExitDo} ${|}
      IntOp $8 $8 + $2
    ${Loop}
    Pop $2
    ${If} $2 == 0
      ; Ended.
      System::Call 'kernel32::GetExitCodeProcess(p r3, *i 0 r0)'
      ${ExitDo}
    ${EndIf}
    System::Call 'kernel32::GetTickCount() i .r2'
    IntOp $2 $2 - $4
    ${If} $2 > ${TOOL_TIME_LIMIT}
      System::Call 'kernel32::TerminateProcess(p r3, i 1)'
      System::Call 'kernel32::WaitForSingleObject(p r3, i 5000)'
      StrCpy $0 "timeout"
      ${ExitDo}
    ${EndIf}
  ${Loop}
  System::Call 'kernel32::CloseHandle(p r3)'
  System::Call 'kernel32::CloseHandle(p r5)'
  ; The end of the output, as text.
  IntPtrOp $6 $7 + $8
  System::Call '*$6(&i1 0)'
  StrCpy $6 $7
  ${If} $8 > ${TOOL_OUTPUT_KEPT}
    IntOp $2 $8 - ${TOOL_OUTPUT_KEPT}
    IntPtrOp $6 $7 + $2
  ${EndIf}
  System::Call '*$6(&m${TOOL_OUTPUT_KEPT} .r1)'
  System::Free $7
  done:
  Pop $8
  Pop $7
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $R9
FunctionEnd

; $R8 is the last line of the output in $1, without its line end.
Function ${un}LastLine
  Push $R9
  Push $R7
  StrCpy $R9 $1
  ${Do}
    StrCpy $R7 $R9 1 -1
    ${If} $R7 == "$\n"
    ${OrIf} $R7 == "$\r"
      StrCpy $R9 $R9 -1
    ${Else}
      ${ExitDo}
    ${EndIf}
  ${Loop}
  StrLen $R7 $R9
  ${Do}
    ${IfThen} $R7 == 0 ${|} ${ExitDo} ${|}
    IntOp $R7 $R7 - 1
    StrCpy $R8 $R9 1 $R7
    ${If} $R8 == "$\n"
      IntOp $R7 $R7 + 1
      ${ExitDo}
    ${EndIf}
  ${Loop}
  StrCpy $R8 $R9 "" $R7
  Pop $R7
  Pop $R9
FunctionEnd

; $0 is the exit code and $1 the output of a run: $0 stays as it is when the
; output ends with the result line of that code, else it becomes "noanswer" and
; $R7 keeps what the run ended with ("error": not started, "timeout", or an exit
; code).
Function ${un}CheckResultLine
  Push $R8
  Call ${un}LastLine
  ${If} $R8 S!= "${RESULT_LINE}$0"
    StrCpy $R7 $0
    StrCpy $0 "noanswer"
  ${EndIf}
  Pop $R8
FunctionEnd

; Runs a tool of $ToolFolder and prints what it wrote to the log. Push the
; program's file name, then the command; gives the tool's answer in $0 (its exit
; code, or "noanswer": see CheckResultLine) and the output in $1. A start that
; failed is tried twice more, and so is a run that wrote nothing: the system may
; fail to set up a new process now and then, and nothing of the tool has run
; then. A tool still running at the time limit is ended and not tried again.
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
    Push '"$ToolFolder\$2" $3 /result'
    Call ${un}ExecTool
    ${IfThen} $0 == "timeout" ${|} ${ExitDo} ${|}
    ${If} $0 != "error"
    ${AndIf} $1 != ""
      ${ExitDo}
    ${EndIf}
    ${IfThen} $R9 >= 3 ${|} ${ExitDo} ${|}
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
  Call ${un}CheckResultLine
  Pop $R9
  Pop $3
  Pop $2
FunctionEnd

; $R5 is the reason a refused run gave in its output ($1): "readonly",
; "simulator", "tool", "facmerge", or "" when it names none.
Function ${un}RefusalReason
  Push $R4
  Push $R3
  Push $R2
  StrCpy $R5 ""
  StrLen $R2 "${REFUSAL_LINE}"
  StrCpy $R3 0
  ${Do}
    StrCpy $R4 $1 $R2 $R3
    ${IfThen} $R4 == "" ${|} ${ExitDo} ${|}
    ${If} $R4 S== "${REFUSAL_LINE}"
      IntOp $R3 $R3 + $R2
      ${Do}
        StrCpy $R4 $1 1 $R3
        ${If} $R4 == "$\r"
        ${OrIf} $R4 == "$\n"
        ${OrIf} $R4 == ""
          ${ExitDo}
        ${EndIf}
        StrCpy $R5 "$R5$R4"
        IntOp $R3 $R3 + 1
      ${Loop}
      ${ExitDo}
    ${EndIf}
    IntOp $R3 $R3 + 1
  ${Loop}
  Pop $R2
  Pop $R3
  Pop $R4
FunctionEnd

; The outcome of a tool's answer for the simulator $2, in the user's words, in $3;
; for a refusal, $R5 is its reason (RefusalReason).
Function ${un}OutcomeText
  StrCpy $R5 ""
  ${If} $0 == "0"
    StrCpy $3 "$(OutcomeDone)"
  ${ElseIf} $0 == "1"
    StrCpy $3 "$(OutcomeNothing)"
  ${ElseIf} $0 == "2"
    Call ${un}RefusalReason
    ${If} $R5 == "readonly"
      StrCpy $3 "$(OutcomeRefusedReadOnly)"
    ${ElseIf} $R5 == "simulator"
      StrCpy $3 "$(OutcomeRefusedSimulator)"
    ${ElseIf} $R5 == "tool"
      StrCpy $3 "$(OutcomeRefusedTool)"
    ${Else}
      StrCpy $3 "$(OutcomeRefused)"
    ${EndIf}
  ${ElseIf} $0 == "3"
    StrCpy $3 "$(OutcomeFailed)"
  ${ElseIf} $0 == "4"
    StrCpy $3 "$(OutcomeUsage)"
  ${ElseIf} $0 == "5"
    StrCpy $3 "$(OutcomeNoAreaFound)"
  ${ElseIf} $R7 == "error"
    StrCpy $3 "$(OutcomeNotStarted)"
  ${ElseIf} $R7 == "timeout"
    StrCpy $3 "$(OutcomeTimedOut)"
  ${ElseIf} $R7 < 0
  ${OrIf} $R7 > 255
    ; An exception code such as 0xC0000005: the program crashed.
    IntFmt $R6 "0x%08X" $R7
    StrCpy $3 "$(OutcomeAbnormal)"
  ${Else}
    StrCpy $3 "$(OutcomeNoClosingLine)"
  ${EndIf}
FunctionEnd
!macroend
!insertmacro KM4_RUN_TOOL ""
!insertmacro KM4_RUN_TOOL "un."

; --- the libraries, as the tools find them

; Each simulator's library as its tool answered /library: "yes" (it can be
; asked), "none" (no scenery.cfg), "notinstalled" (the simulator is not
; installed), "unreachable" (its drive or its folder's name is out of reach) or
; "noanswer" (the tool gave none); why it cannot be asked, for the messages;
; whether its tool answered the delete's check (1) or the library stays unasked
; (0); whether that check found something to change.
Var Fs2004Library
Var Fs2002Library
Var Fs2004Reason
Var Fs2002Reason
Var Fs2004Asked
Var Fs2002Asked
Var Fs2004Change
Var Fs2002Change
; " /overwritereadonly" once the user let a simulator's read-only library be written.
Var Fs2004Overwrite
Var Fs2002Overwrite
; The libraries changed so far by this run's deletes, for the message.
Var ChangedLibraries
; Why libraries could not be asked, a line each, for the uninstaller's last message.
Var UnaskedReasons
; 1 while the installer deletes what an earlier installation's folder left.
Var Earlier
; The exit codes of a delete that changed no library, and of one that changed one.
Var FailCode
Var PartialCode

; One simulator's library, as its tool of $ToolFolder answers /library; a tool
; that gave no answer before (library "noanswer") is not asked again.
!macro KM4_ASK_LIBRARY un simulator program library reason
  ${If} ${library} != "noanswer"
    Push "${program}"
    Push "/library"
    Call ${un}RunTool
    StrCpy ${reason} ""
  ${EndIf}
  ${If} ${library} == "noanswer"
  ${ElseIf} $0 == 0
    StrCpy ${library} "yes"
  ${ElseIf} $0 == 1
    StrCpy ${library} "none"
  ${ElseIf} $0 == ${TOOL_SIMULATOR_MISSING}
    StrCpy ${library} "notinstalled"
  ${ElseIf} $0 == "noanswer"
    StrCpy ${library} "noanswer"
    Call ${un}OutcomeText
    StrCpy $0 "${program}"
    StrCpy ${reason} "$(LibraryNotAsked)"
  ${Else}
    StrCpy ${library} "unreachable"
    StrCpy ${reason} "$(LibraryUnreachable)"
  ${EndIf}
  DetailPrint "${simulator}: ${library} ${reason}"
!macroend

; A library whose tool gave no answer, in the log and for the closing message.
!macro KM4_NO_ANSWER program
  StrCpy $0 "${program}"
  DetailPrint "$(ToolNoAnswer)"
  StrCpy $UnaskedReasons "$UnaskedReasons$(ToolNoAnswer)$\r$\n"
!macroend

; A delete that refused or failed, shown as the uninstaller's or, for an earlier
; installation's entries, the installer's.
!macro KM4_DELETE_NOT_DONE
  ${If} $Earlier == 1
    MessageBox MB_OK|MB_ICONSTOP "$(EarlierNotDone)" /SD IDOK
  ${Else}
    MessageBox MB_OK|MB_ICONSTOP "$(DeleteNotDone)" /SD IDOK
  ${EndIf}
!macroend

; The check of one library's delete: a library that cannot be asked, or whose tool
; gives no answer, stays unasked; a refusal given up on and a failure end the
; function with the code in $0 (its message shown). The entries an earlier
; installation left must go before this one registers its own: there a tool that
; gives no answer stops the installation.
!macro KM4_CHECK_DELETE un simulator program library reason asked change failCode
  StrCpy ${asked} 0
  StrCpy ${change} 0
  StrCpy $2 "${simulator}"
  ${If} $Earlier == 1
  ${AndIf} ${library} == "noanswer"
    StrCpy $3 ${reason}
    StrCpy $1 ""
    !insertmacro KM4_DELETE_NOT_DONE
    StrCpy $0 ${failCode}
    Return
  ${EndIf}
  ${If} ${library} == "yes"
    StrCpy $R1 "${program}"
    StrCpy $R2 "/delete /dryrun"
    Call ${un}DeleteWithRetry
    ${If} $0 == "0"
      StrCpy ${asked} 1
      StrCpy ${change} 1
    ${ElseIf} $0 == "1"
      StrCpy ${asked} 1
    ${ElseIf} $0 == "noanswer"
    ${AndIf} $Earlier == 0
      !insertmacro KM4_NO_ANSWER "${program}"
    ${ElseIf} $0 == "refused"
      StrCpy $0 ${failCode}
      Return
    ${Else}
      !insertmacro KM4_DELETE_NOT_DONE
      StrCpy $0 ${failCode}
      Return
    ${EndIf}
  ${EndIf}
!macroend

; The delete of one library whose check passed. What fails now, after the check,
; ends the function with failCode, or with partialCode (after its own message)
; when another library has changed already. A tool that gives no answer leaves
; its library unasked, or stops the deletion of an earlier installation's entries.
!macro KM4_DELETE un simulator program asked change failCode partialCode
  ${If} ${change} == 1
    StrCpy $2 "${simulator}"
    StrCpy $R1 "${program}"
    StrCpy $R2 "/delete"
    Call ${un}DeleteWithRetry
    ${If} $0 == "0"
      ${If} $ChangedLibraries == ""
        StrCpy $ChangedLibraries "${simulator}"
      ${Else}
        StrCpy $ChangedLibraries "$ChangedLibraries, ${simulator}"
      ${EndIf}
    ${ElseIf} $0 == "1"
    ${ElseIf} $0 == "noanswer"
    ${AndIf} $Earlier == 0
      StrCpy ${asked} 0
      !insertmacro KM4_NO_ANSWER "${program}"
    ${Else}
      ${If} $Earlier == 1
        !insertmacro KM4_DELETE_NOT_DONE
        StrCpy $0 ${failCode}
      ${ElseIf} $ChangedLibraries != ""
        MessageBox MB_OK|MB_ICONSTOP "$(PartlyRemoved)" /SD IDOK
        StrCpy $0 ${partialCode}
      ${Else}
        ${IfThen} $0 != "refused" ${|} !insertmacro KM4_DELETE_NOT_DONE ${|}
        StrCpy $0 ${failCode}
      ${EndIf}
      Return
    ${EndIf}
  ${EndIf}
!macroend

; Push a folder; pops it as one argument of a tool's command line: quoted, with a
; trailing backslash doubled so that it does not escape the closing quote.
!macro KM4_QUOTE_FOLDER_FUNCTION un
Function ${un}QuoteFolder
  Exch $0
  Push $1
  StrCpy $1 $0 1 -1
  ${IfThen} $1 == "\" ${|} StrCpy $0 "$0\" ${|}
  StrCpy $0 '"$0"'
  Pop $1
  Exch $0
FunctionEnd
!macroend
!insertmacro KM4_QUOTE_FOLDER_FUNCTION ""
!insertmacro KM4_QUOTE_FOLDER_FUNCTION "un."

; --- the libraries' deletes: both or neither

!macro KM4_DELETE_FUNCTIONS un
; Runs the delete command $R2 ("/delete", or "/delete /dryrun" for its checks
; alone) of the program $R1 for the simulator $2, with Retry on a refusal, and the
; tool's question on a read-only library: Yes gives this run and the simulator's
; next ones /overwritereadonly. $0 is the tool's answer (0, 1, 3, 4, or
; "noanswer"), or "refused" when a refusal was given up on; $1 the output and $3
; the outcome in words.
Function ${un}DeleteWithRetry
  ${Do}
    ${If} $2 == "FS2004"
      StrCpy $R3 "$R2$Fs2004Overwrite"
    ${Else}
      StrCpy $R3 "$R2$Fs2002Overwrite"
    ${EndIf}
    Push $R1
    Push $R3
    Call ${un}RunTool
    Call ${un}OutcomeText
    DetailPrint "$2: $3"
    ${IfThen} $0 != "${TOOL_REFUSED}" ${|} ${ExitDo} ${|}
    ${If} $R5 == "readonly"
      ${If} $Earlier == 1
        MessageBox MB_YESNO|MB_ICONQUESTION "$(EarlierReadOnly)" /SD IDNO IDYES overwrite
      ${Else}
        MessageBox MB_YESNO|MB_ICONQUESTION "$(DeleteReadOnly)" /SD IDNO IDYES overwrite
      ${EndIf}
    ${ElseIf} $Earlier == 1
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(EarlierRefused)" /SD IDCANCEL IDRETRY retry
    ${Else}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(DeleteRefused)" /SD IDCANCEL IDRETRY retry
    ${EndIf}
    StrCpy $0 "refused"
    ${ExitDo}
    overwrite:
    ${If} $2 == "FS2004"
      StrCpy $Fs2004Overwrite " /overwritereadonly"
    ${Else}
      StrCpy $Fs2002Overwrite " /overwritereadonly"
    ${EndIf}
    retry:
  ${Loop}
FunctionEnd

; Takes the add-on's areas out of both libraries, or out of neither: each tool of
; $ToolFolder says which library it works on, then each delete makes its checks
; and writes nothing, and only when neither refuses or fails do the deletes run.
; $0 is 0, or after its message the exit code $FailCode (nothing changed) or
; $PartialCode (a library changed). Uses $R1, $R2.
Function ${un}DeleteFromLibraries
  StrCpy $ChangedLibraries ""
  StrCpy $Fs2004Overwrite ""
  StrCpy $Fs2002Overwrite ""
  !insertmacro KM4_ASK_LIBRARY "${un}" "FS2004" "KM4_FS9.exe" $Fs2004Library $Fs2004Reason
  !insertmacro KM4_ASK_LIBRARY "${un}" "FS2002" "KM4_FS8_update.exe" $Fs2002Library $Fs2002Reason
  !insertmacro KM4_CHECK_DELETE "${un}" "FS2004" "KM4_FS9.exe" $Fs2004Library $Fs2004Reason $Fs2004Asked $Fs2004Change $FailCode
  !insertmacro KM4_CHECK_DELETE "${un}" "FS2002" "KM4_FS8_update.exe" $Fs2002Library $Fs2002Reason $Fs2002Asked $Fs2002Change $FailCode
  !insertmacro KM4_DELETE "${un}" "FS2004" "KM4_FS9.exe" $Fs2004Asked $Fs2004Change $FailCode $PartialCode
  !insertmacro KM4_DELETE "${un}" "FS2002" "KM4_FS8_update.exe" $Fs2002Asked $Fs2002Change $FailCode $PartialCode
  StrCpy $0 0
FunctionEnd
!macroend
!insertmacro KM4_DELETE_FUNCTIONS ""
!insertmacro KM4_DELETE_FUNCTIONS "un."


; Holds the installer's and uninstaller's named mutex for the rest of the run;
; another one holding it (or one of another user, which this one may not open)
; refuses this one.
!macro KM4_TAKE_SETUP_MUTEX
  System::Call 'kernel32::CreateMutexW(p 0, i 1, w "${SETUP_MUTEX}") p .r1 ?e'
  Pop $0
  ${If} $1 == 0
  ${OrIf} $0 == 183
    MessageBox MB_OK|MB_ICONSTOP "$(SetupRunning)" /SD IDOK
    SetErrorLevel ${EXIT_ALREADY_RUNNING}
    Abort
  ${EndIf}
!macroend

; --- install

${StrLoc}

Var FilesFailed
; What the last page lists: each library registered or not, and why; 1 when a
; step was not done.
Var Summary
Var Incomplete
; The folder the add-on's key records (empty when none), for the messages.
Var RecordedFolder

; The folder as the user typed it, for the tool and the messages ($INSTDIR drops a
; trailing backslash, so "C:\" would read "C:").
Var FolderGiven

; The folder may be installed into, as the FS2004 tool judges it: $0 is 0, or the
; exit code of the refusal after its message. $Earlier becomes 1 when the entries
; an earlier installation's folder left in the libraries must go first.
Function CheckFolder
  StrCpy $Earlier 0
  ReadRegStr $RecordedFolder HKLM "${ADDON_KEY}" "Path"
  ${IfThen} $FolderGiven == "" ${|} StrCpy $FolderGiven $INSTDIR ${|}
  Push $FolderGiven
  Call QuoteFolder
  Pop $R1
  Push "KM4_FS9.exe"
  Push "/installfolder:$R1"
  Call RunTool
  StrCpy $R1 $FolderGiven
  StrCpy $FolderGiven ""
  ${If} $0 == 0
  ${ElseIf} $0 == ${TOOL_EARLIER_ENTRIES}
    StrCpy $Earlier 1
    StrCpy $0 0
  ${ElseIf} $0 == ${TOOL_FOLDER_NOT_FULL}
    MessageBox MB_OK|MB_ICONSTOP "$(FolderNotFull)" /SD IDOK
    StrCpy $0 ${EXIT_FOLDER_NOT_FULL}
  ${ElseIf} $0 == ${TOOL_FOLDER_OUTSIDE_CODE_PAGE}
    MessageBox MB_OK|MB_ICONSTOP "$(FolderNameOutsideCodePage)" /SD IDOK
    StrCpy $0 ${EXIT_FOLDER_NAME}
  ${ElseIf} $0 == ${TOOL_OTHER_INSTALLATION}
    MessageBox MB_OK|MB_ICONSTOP "$(OtherFolderRecorded)" /SD IDOK
    StrCpy $0 ${EXIT_OTHER_FOLDER}
  ${ElseIf} $0 == ${TOOL_FOLDER_DRIVE_MISSING}
    ; Nothing could be written there, the uninstaller first.
    MessageBox MB_OK|MB_ICONSTOP "$(FolderDriveMissing)" /SD IDOK
    StrCpy $0 ${EXIT_UNINSTALLER_NOT_WRITTEN}
  ${Else}
    Call OutcomeText
    MessageBox MB_OK|MB_ICONSTOP "$(FolderNotAsked)" /SD IDOK
    StrCpy $0 ${EXIT_FOLDER_NOT_ASKED}
  ${EndIf}
FunctionEnd

Var FolderField

Function FolderPage
  !insertmacro MUI_HEADER_TEXT "$(FolderPageTitle)" "$(FolderPageSubtitle)"
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 40u "$(FolderPageText)"
  Pop $0
  ${NSD_CreateGroupBox} 0 64u 100% 34u "$(FolderPageBox)"
  Pop $0
  ${NSD_CreateDirRequest} 10u 78u 210u 12u "$INSTDIR"
  Pop $FolderField
  ${NSD_CreateBrowseButton} 228u 77u 60u 14u "$(^BrowseBtn)"
  Pop $0
  ${NSD_OnClick} $0 BrowseFolder
  nsDialogs::Show
FunctionEnd

Function BrowseFolder
  ${NSD_GetText} $FolderField $0
  nsDialogs::SelectFolderDialog "$(FolderBrowseText)" "$0"
  Pop $0
  ${If} $0 != "error"
    ${NSD_SetText} $FolderField $0
  ${EndIf}
FunctionEnd

; A refusal is told in a box, and the user stays on the page to correct the folder.
Function FolderPageLeave
  ${NSD_GetText} $FolderField $FolderGiven
  StrCpy $INSTDIR $FolderGiven
  Call CheckFolder
  ${IfThen} $0 != 0 ${|} Abort ${|}
FunctionEnd

; The readme as the launcher opens it.
Function ShowReadme
  Exec '"$WINDIR\notepad.exe" "$INSTDIR\KM4_readme.txt"'
FunctionEnd

; Files that could not be written may be the readme or the launcher.
Function FinishPageShow
  ${If} $FilesFailed == 1
    ${NSD_Uncheck} $mui.FinishPage.ShowReadme
    ${NSD_Uncheck} $mui.FinishPage.Run
    ShowWindow $mui.FinishPage.ShowReadme ${SW_HIDE}
    ShowWindow $mui.FinishPage.Run ${SW_HIDE}
  ${EndIf}
FunctionEnd

Function ReadLibraries
  !insertmacro KM4_ASK_LIBRARY "" "FS2004" "KM4_FS9.exe" $Fs2004Library $Fs2004Reason
  !insertmacro KM4_ASK_LIBRARY "" "FS2002" "KM4_FS8_update.exe" $Fs2002Library $Fs2002Reason
FunctionEnd

Section "$(SecFilesName)" SecFiles
  SectionIn RO
  StrCpy $FilesFailed 0
  ; Asked again: the add-on's key may have changed while the pages waited.
  Call CheckFolder
  ${If} $0 != 0
    SetErrorLevel $0
    Abort
  ${EndIf}
  ; The key records a folder that is gone, or has lost its uninstaller: the entries
  ; it left in the libraries go before the key names this folder, with the tools
  ; (the copies in the plug-ins folder) asked while the key still names that folder.
  ${If} $Earlier == 1
    StrCpy $Fs2004Library ""
    StrCpy $Fs2002Library ""
    StrCpy $FailCode ${EXIT_EARLIER_ENTRIES}
    StrCpy $PartialCode ${EXIT_EARLIER_ENTRIES}
    Call DeleteFromLibraries
    StrCpy $Earlier 0
    ${If} $0 != 0
      SetErrorLevel $0
      Abort
    ${EndIf}
  ${EndIf}
  Call ReadLibraries
  StrCpy $ToolFolder $INSTDIR


  SetOutPath "$INSTDIR"
  ; The uninstaller and the entries first: whatever stops the copy (a file that
  ; cannot be written, skipped or aborted), what was written can be removed.
  ClearErrors
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "$(FolderNotWritable)" /SD IDOK
    SetOutPath "$TEMP"
    RMDir "$INSTDIR"
    SetErrorLevel ${EXIT_UNINSTALLER_NOT_WRITTEN}
    Abort
  ${EndIf}
  ; Where the tools find the add-on's folder.
  WriteRegStr HKLM "${ADDON_KEY}" "Path" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_SHOWN}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\KM4_Launcher.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  ; Run in place, so that the caller waits for the uninstall and gets its exit code.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S _?=$INSTDIR'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KB, what the installer's files take.
  SectionGetSize ${SecFiles} $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
  ; The maker has no web address: help is the readme, as the launcher opens it.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "HelpLink" "$INSTDIR\KM4_readme.txt"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Readme" "$INSTDIR\KM4_readme.txt"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Comments" "$(EntryComments)"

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
    StrCpy $Incomplete 1
    StrCpy $Summary "$Summary$(SummaryFilesFailed)"
    MessageBox MB_OK|MB_ICONSTOP "$(FilesNotWritten)" /SD IDOK
    SetErrorLevel ${EXIT_FILES_FAILED}
  ${EndIf}

  CreateDirectory "${START_MENU}"
  Delete "${START_MENU}\${OLD_SHORTCUT}"
  CreateShortCut "${START_MENU}\${SHORTCUT}" "$INSTDIR\KM4_Launcher.exe"
SectionEnd

; The register command, with /overwritereadonly once the user said Yes.
Var Command

; A library left unregistered ($2 the simulator, $3 why), for the last page.
!macro KM4_NOT_REGISTERED
  StrCpy $Incomplete 1
  StrCpy $Summary "$Summary$(SummaryNotRegistered)"
!macroend

; Registers the areas in one simulator's library with its tool's register command.
; A refusal offers Retry; a refusal given up on, a failure, no answer and a library
; that cannot be asked are shown (in silent mode only reported by the exit code);
; the other simulator's registration still runs. "No area found" is a failure: the
; areas were just copied, so the tool cannot see them.
!macro KM4_REGISTER simulator program library reason
  ${If} $FilesFailed == 1
    DetailPrint "${simulator}: $(NotRegistered)"
    Return
  ${EndIf}
  ${If} ${library} == "none"
  ${OrIf} ${library} == "notinstalled"
    DetailPrint "${simulator}: $(NoLibraryDetail)"
    Return
  ${EndIf}
  StrCpy $2 "${simulator}"
  ${If} ${library} != "yes"
    StrCpy $3 ${reason}
    StrCpy $1 ""
    DetailPrint "${simulator}: $3"
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(RegisterNotDone)" /SD IDOK
    SetErrorLevel ${EXIT_TOOL_FAILED}
    !insertmacro KM4_NOT_REGISTERED
    Return
  ${EndIf}
  StrCpy $Command "/register"
  ${Do}
    Push "${program}"
    Push $Command
    Call RunTool
    Call OutcomeText
    DetailPrint "${simulator}: $3"
    ${If} $0 == "0"
    ${OrIf} $0 == "1"
      StrCpy $Summary "$Summary$(SummaryRegistered)"
      ${ExitDo}
    ${ElseIf} $0 == "${TOOL_REFUSED}"
      ${If} $R5 == "readonly"
        MessageBox MB_YESNO|MB_ICONQUESTION "$(RegisterReadOnly)" /SD IDNO IDYES overwrite
      ${Else}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(RegisterRefused)" /SD IDCANCEL IDRETRY retry
      ${EndIf}
      SetErrorLevel ${EXIT_TOOL_FAILED}
      !insertmacro KM4_NOT_REGISTERED
      ${ExitDo}
      overwrite:
      StrCpy $Command "/register /overwritereadonly"
      retry:
    ${Else}
      MessageBox MB_OK|MB_ICONEXCLAMATION "$(RegisterNotDone)" /SD IDOK
      SetErrorLevel ${EXIT_TOOL_FAILED}
      !insertmacro KM4_NOT_REGISTERED
      ${ExitDo}
    ${EndIf}
  ${Loop}
!macroend

Section "$(SecFs2004Name)" SecFs2004
  !insertmacro KM4_REGISTER "FS2004" "KM4_FS9.exe" $Fs2004Library $Fs2004Reason
SectionEnd

Section "$(SecFs2002Name)" SecFs2002
  !insertmacro KM4_REGISTER "FS2002" "KM4_FS8_update.exe" $Fs2002Library $Fs2002Reason
SectionEnd

; The last page's texts: completed only when every step was done.
Section "-Finish"
  ${If} $Incomplete == 1
    StrCpy $FinishTitle "$(NotCompleteTitle)"
    StrCpy $FinishSubtitle "$(NotCompleteSubtitle)"
  ${Else}
    StrCpy $FinishTitle "$(InstalledTitle)"
    StrCpy $FinishSubtitle "$(InstalledSubtitle)"
  ${EndIf}
  ${If} $FilesFailed == 1
    StrCpy $FinishText "$Summary"
  ${Else}
    StrCpy $FinishText "$(InstalledText)$Summary"
  ${EndIf}
  DetailPrint "$FinishTitle"
SectionEnd

; A simulator's registration is offered only when the simulator is installed and
; has its library (one that cannot be asked too: its section says why).
!macro KM4_OFFER section library
  StrCpy $2 ""
  ${If} ${library} == "notinstalled"
    StrCpy $2 "$(NotInstalled)"
  ${ElseIf} ${library} == "none"
    StrCpy $2 "$(NoLibrary)"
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
  !insertmacro KM4_TAKE_SETUP_MUTEX
  StrCpy $Summary ""
  StrCpy $Incomplete 0
  ; The tools answer the installer's questions before anything is installed:
  ; copies of them, in the plug-ins folder.
  InitPluginsDir
  SetOutPath "$PLUGINSDIR"
  File "${PROGRAMS}/KM4_FS9.exe"
  File "${PROGRAMS}/KM4_FS8_update.exe"
  StrCpy $ToolFolder $PLUGINSDIR
  ; NSIS takes "/D=" in upper case only, and puts aside one whose folder it will not
  ; take (a drive's root, a relative path): $INSTDIR stays empty. The folder given
  ; is then the rest of the command line, and the tool judges it.
  System::Call 'kernel32::GetCommandLineW() w .r0'
  ${StrLoc} $1 $0 " /D=" ">"
  ${If} $1 != ""
  ${AndIf} $INSTDIR == ""
    IntOp $1 $1 + 4
    StrCpy $INSTDIR $0 "" $1
  ${EndIf}
  ; Without /D=, a reinstall or upgrade goes where the add-on is recorded, also
  ; when that folder was deleted by hand.
  ${If} $INSTDIR == ""
    ReadRegStr $RecordedFolder HKLM "${ADDON_KEY}" "Path"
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
  Call ReadLibraries
  !insertmacro KM4_OFFER ${SecFs2004} $Fs2004Library
  !insertmacro KM4_OFFER ${SecFs2002} $Fs2002Library
FunctionEnd

; --- uninstall

${UnStrLoc}

Var KeepArea
; 1 when the add-on's key records this folder: only then do the tools work on this
; installation, and only then are the shared entries this uninstaller's to remove.
Var RunTools
Var OwnsEntries
Var RecordedPath
; What to tell at the end: areas kept unasked, things that could not be removed.
Var KeptAreas
Var NotRemovedList


; Whether one simulator's library may still list the area $R0: KeepArea becomes 1
; when it does, 2 (unless already 1) when it may. Its tool answers by its library
; and its catalogue (/keepfolder; any answer but "not listed" keeps the folder).
; A library that cannot be asked (no tool works on this installation, or the tool
; gives no answer) may list every area of its tool's catalogue.
!macro KM4_ASK_KEEP program library areas
  ${If} $RunTools == 1
  ${AndIf} ${library} != "noanswer"
    Push "${program}"
    Push "/keepfolder:$R0"
    Call un.RunTool
    ${If} $0 == 0
      StrCpy $KeepArea 1
    ${ElseIf} $0 == "noanswer"
      ; Not asked again for the other areas.
      StrCpy ${library} "noanswer"
    ${ElseIf} $0 != 1
    ${AndIf} $KeepArea == 0
      StrCpy $KeepArea 2
    ${EndIf}
  ${EndIf}
  ${If} $RunTools == 0
  ${OrIf} ${library} == "noanswer"
    ${UnStrLoc} $0 " ${areas} " " $R0 " ">"
    ${If} $0 != ""
    ${AndIf} $KeepArea == 0
      StrCpy $KeepArea 2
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
  !insertmacro KM4_ASK_KEEP "KM4_FS9.exe" $Fs2004Library "${FS2004_AREAS}"
  ; Listed in one library, the folder stays whatever the other says.
  ${If} $KeepArea != 1
    !insertmacro KM4_ASK_KEEP "KM4_FS8_update.exe" $Fs2002Library "${FS2002_AREAS}"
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

; $R9 is 1 when the folder popped holds nothing but "." and "..", else 0.
Function un.EmptyFolder
  Exch $0
  Push $1
  Push $2
  StrCpy $R9 1
  FindFirst $1 $2 "$0\*.*"
  ${Do}
    ${IfThen} $2 == "" ${|} ${ExitDo} ${|}
    ${If} $2 != "."
    ${AndIf} $2 != ".."
      StrCpy $R9 0
      ${ExitDo}
    ${EndIf}
    FindNext $1 $2
  ${Loop}
  FindClose $1
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Removes a folder of the installation when it is empty; one that still holds
; something (a file of the user's own, or one noted as not removed) stays, one
; that is empty and cannot be removed is noted.
Function un.RemoveFolder
  Exch $0
  Push $R9
  ClearErrors
  RMDir $0
  ${If} ${Errors}
  ${AndIf} ${FileExists} "$0\*.*"
    Push $0
    Call un.EmptyFolder
    ${If} $R9 == 1
      DetailPrint "$(NotRemoved) $0"
      StrCpy $NotRemovedList "$NotRemovedList$0$\r$\n"
    ${EndIf}
  ${EndIf}
  Pop $R9
  Pop $0
FunctionEnd
!macro KM4_REMOVE_FOLDER path
  Push "${path}"
  Call un.RemoveFolder
!macroend

; A library that cannot be asked, for the closing message.
!macro KM4_NOTE_UNASKED simulator reason asked
  ${If} ${asked} == 0
  ${AndIf} ${reason} != ""
    StrCpy $UnaskedReasons "$UnaskedReasons${simulator}: ${reason}$\r$\n"
  ${EndIf}
!macroend

Section "Uninstall"
  StrCpy $FinishTitle "$(RemovedTitle)"
  StrCpy $FinishSubtitle "$(RemovedSubtitle)"
  StrCpy $FinishText "$(RemovedText)"
  StrCpy $KeptAreas ""
  StrCpy $UnaskedReasons ""
  StrCpy $NotRemovedList ""
  StrCpy $ToolFolder $INSTDIR
  StrCpy $Earlier 0
  StrCpy $FailCode ${EXIT_TOOL_FAILED}
  StrCpy $PartialCode ${EXIT_PARTLY_REMOVED}
  StrCpy $Fs2004Asked 0
  StrCpy $Fs2002Asked 0
  StrCpy $Fs2004Library ""
  StrCpy $Fs2002Library ""

  ; What this uninstaller may do, as its own copy of the FS2004 tool answers it:
  ; run the tools, which work on the folder the add-on's key records, and remove
  ; the add-on's keys and entries.
  InitPluginsDir
  SetOutPath "$PLUGINSDIR"
  File "${PROGRAMS}/KM4_FS9.exe"
  SetOutPath "$TEMP"
  StrCpy $ToolFolder $PLUGINSDIR
  ReadRegStr $RecordedPath HKLM "${ADDON_KEY}" "Path"
  Push $INSTDIR
  Call un.QuoteFolder
  Pop $R1
  Push "KM4_FS9.exe"
  Push "/uninstallfolder:$R1"
  Call un.RunTool
  StrCpy $ToolFolder $INSTDIR
  StrCpy $RunTools 0
  StrCpy $OwnsEntries 0
  ${If} $0 == 0
    StrCpy $RunTools 1
    StrCpy $OwnsEntries 1
  ${Else}
    ${If} $0 == ${TOOL_ENTRIES_ONLY}
      StrCpy $OwnsEntries 1
      StrCpy $1 "$(ToolsCannotWorkHere)"
    ${ElseIf} $0 == ${TOOL_NOT_RECORDED_HERE}
    ${AndIf} $RecordedPath != ""
      StrCpy $0 $RecordedPath
      StrCpy $1 "$(NotTheToolsFolder)"
    ${ElseIf} $0 == ${TOOL_NOT_RECORDED_HERE}
      StrCpy $1 "$(NoneRecorded)"
    ${Else}
      Call un.OutcomeText
      StrCpy $1 "$(OwnerNotAsked)"
    ${EndIf}
    DetailPrint $1
    StrCpy $UnaskedReasons "$UnaskedReasons$1$\r$\n"
  ${EndIf}

  ${If} $RunTools == 1
    Call un.DeleteFromLibraries
    ${If} $0 != 0
      SetErrorLevel $0
      Abort
    ${EndIf}
    !insertmacro KM4_NOTE_UNASKED "FS2004" $Fs2004Reason $Fs2004Asked
    !insertmacro KM4_NOTE_UNASKED "FS2002" $Fs2002Reason $Fs2002Asked
  ${EndIf}

  ; The tools are still needed here: they answer which areas stay listed.
  !insertmacro KM4_REMOVE_AREAS
  !insertmacro KM4_REMOVE_FOLDER "$INSTDIR\Addon Scenery\Halvora Soft"
  !insertmacro KM4_REMOVE_FOLDER "$INSTDIR\Addon Scenery"

  !insertmacro KM4_REMOVE_FILE "$INSTDIR\KM4_Launcher.exe"
  !insertmacro KM4_REMOVE_FILE "$INSTDIR\KM4_readme.txt"
  !insertmacro KM4_REMOVE_FILE "$INSTDIR\New\README.txt"
  !insertmacro KM4_REMOVE_FOLDER "$INSTDIR\New"
  !insertmacro KM4_REMOVE_FILE "$INSTDIR\Org\README.txt"
  !insertmacro KM4_REMOVE_FOLDER "$INSTDIR\Org"

  ${If} $NotRemovedList == ""
  ${AndIf} $OwnsEntries == 1
    !insertmacro KM4_REMOVE_FILE "${START_MENU}\${SHORTCUT}"
    !insertmacro KM4_REMOVE_FILE "${START_MENU}\${OLD_SHORTCUT}"
    !insertmacro KM4_REMOVE_FOLDER "${START_MENU}"
  ${EndIf}
  ; The tools last, and only when everything else went: a run stopped by a held
  ; file can still ask the libraries when it runs again.
  ${If} $NotRemovedList == ""
    !insertmacro KM4_REMOVE_FILE "$INSTDIR\KM4_FS9.exe"
    !insertmacro KM4_REMOVE_FILE "$INSTDIR\KM4_FS8_update.exe"
  ${EndIf}
  ; Not finished: the uninstaller and the entries stay, for a run once the
  ; programs holding the files have ended.
  ${If} $NotRemovedList != ""
    StrCpy $FinishTitle "$(NotRemovedTitle)"
    StrCpy $FinishSubtitle "$(NotRemovedTitle)"
    StrCpy $FinishText "$(FilesNotRemoved)"
    DetailPrint "$FinishTitle"
    SetErrorLevel ${EXIT_NOT_REMOVED}
    Return
  ${EndIf}

  ; Run in place (_?=), the uninstaller cannot delete its own file while it runs:
  ; Windows removes it, and then the folders, at the next start.
  StrCpy $1 ""
  ClearErrors
  Delete "$INSTDIR\${UNINSTALLER}"
  ${If} ${Errors}
    Delete /REBOOTOK "$INSTDIR\${UNINSTALLER}"
    StrCpy $1 "/REBOOTOK"
  ${EndIf}
  ${If} $1 == ""
    RMDir "$INSTDIR"
  ${Else}
    RMDir /REBOOTOK "$INSTDIR"
  ${EndIf}
  ; The maker's folder above the default one, when nothing is left in it (RMDir
  ; removes only an empty folder).
  ${If} $1 == ""
    RMDir "${MAKER_FOLDER}"
  ${Else}
    RMDir /REBOOTOK "${MAKER_FOLDER}"
  ${EndIf}
  ${If} $OwnsEntries == 1
    DeleteRegKey HKLM "${ADDON_KEY}"
    DeleteRegKey /ifempty HKLM "Software\Halvora Soft"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ${EndIf}
  ; The last page: what stays, and why.
  ${If} $KeptAreas != ""
    StrCpy $FinishTitle "$(KeptTitle)"
    StrCpy $FinishSubtitle "$(KeptTitle)"
    StrCpy $FinishText "$(AreasKeptUnasked)"
    SetErrorLevel ${EXIT_AREAS_KEPT}
  ${ElseIf} $1 != ""
    StrCpy $FinishText "$(RemovedText)$(RemovedAtRestart)"
  ${ElseIf} ${FileExists} "$INSTDIR\*.*"
    Push "$INSTDIR"
    Call un.EmptyFolder
    ${If} $R9 == 1
      ; Empty but held (a program's current folder, say).
      StrCpy $FinishTitle "$(FolderLeftTitle)"
      StrCpy $FinishSubtitle "$(FolderLeftTitle)"
      StrCpy $FinishText "$(RemovedText)$(FolderLeftText)"
      DetailPrint "$(NotRemoved) $INSTDIR"
    ${Else}
      StrCpy $FinishText "$(RemovedText)$(FolderKeptText)"
    ${EndIf}
  ${EndIf}
  DetailPrint "$FinishTitle"
SectionEnd

Function un.onInit
  SetRegView 32
  SetShellVarContext all
  !insertmacro KM4_TAKE_SETUP_MUTEX
FunctionEnd

; The Windows setup program of 轮轴书院: it installs the portable program folder (what
; `cmake --install` puts in a prefix) with a Start menu shortcut and an entry in Apps and
; features, and writes an uninstaller that takes away exactly what the setup put there.
;
;   makensis -DVERSION=3.7 -DSTAGE=/path/to/prefix -DICON=assets/icons/org.lunzhou.Lunzhou.ico \
;            -DOUTFILE=lunzhou-3.7-setup.exe packaging/windows/lunzhou.nsi
;
; It installs for the current user, without administrator rights, into
; %LOCALAPPDATA%\Programs\Lunzhou. Run as an administrator with /ALLUSERS it installs for
; everyone into Program Files instead. /S installs (and the uninstaller uninstalls) silently;
; /D=folder chooses the folder (last on the command line, unquoted, as NSIS wants it).
;
; The student's progress files are never the setup's business: they are at the root of D:
; or in %LOCALAPPDATA%\Lunzhou, which is not the install folder, and the uninstaller only
; deletes files by the names it installed them under.

; This file is UTF-8 with a byte order mark, so that makensis reads its Chinese texts right
; in any locale.
Unicode true
Target amd64-unicode  ; Wine's 64-bit loader, and 64-bit Windows, run it without WoW64

!macro REQUIRE DEFINE
  !ifndef ${DEFINE}
    !error "Give ${DEFINE} with makensis -D${DEFINE}=... (VERSION, STAGE, ICON and OUTFILE are all needed)"
  !endif
!macroend
!insertmacro REQUIRE VERSION
!insertmacro REQUIRE STAGE
!insertmacro REQUIRE ICON
!insertmacro REQUIRE OUTFILE
!if ! /FileExists "${STAGE}/lunzhou.exe"
  !error "STAGE=${STAGE} is not the installed program folder: it has no lunzhou.exe"
!endif
!if ! /FileExists "${ICON}"
  !error "ICON=${ICON} does not exist"
!endif
; Windows wants four numbers in the version resource: 3.7 is 3.7.0.0.
!searchparse /noerrors "${VERSION}.0.0.0." "" VERSION_1 "." VERSION_2 "." VERSION_3 "." VERSION_4 "."
!ifndef VERSION_4
  !error "VERSION=${VERSION} is not a version such as 3.7"
!endif

!define NAME "轮轴书院"
!define PUBLISHER "轮轴书院的开发者"
!define FOLDER "Lunzhou"  ; under Programs or Program Files; the data folder is %LOCALAPPDATA%\Lunzhou
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Lunzhou"
!define UNINSTALLER "uninstall.exe"
!define SHORTCUT "${NAME}.lnk"

Name "${NAME}"
Caption "${NAME} ${VERSION} 安装"
UninstallCaption "${NAME} ${VERSION} 卸载"
OutFile "${OUTFILE}"
RequestExecutionLevel user  ; /ALLUSERS needs the setup run as administrator, it never asks
ManifestDPIAware true
ManifestSupportedOS all
SetCompressor /SOLID lzma
ShowInstDetails show
ShowUninstDetails show
BrandingText "${NAME} ${VERSION}"

VIProductVersion "${VERSION_1}.${VERSION_2}.${VERSION_3}.${VERSION_4}"
VIFileVersion "${VERSION_1}.${VERSION_2}.${VERSION_3}.${VERSION_4}"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\lunzhou.exe"
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishPageShow
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "SimpChinese"

VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "${NAME}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "${NAME} 安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "© ${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${VERSION}"

; The program's files, as two lists of lines read from the folder when the setup is made:
; each file (`!insertmacro FILE "platforms" "qwindows.dll"`), then each folder, deepest
; first so that the uninstaller empties a folder before it removes it. Sorted bytewise, so
; that the same folder makes the same setup. makensis runs this with the build's sh, and
; turns each backslash of the command into a slash first: hence awk without any. The lists
; are read as UTF-8, the encoding of the names they hold (the teachers' guide has a Chinese
; one).
!tempfile FILE_LIST
!system `cd "${STAGE}" && { \
  find . -type f | cut -c3- | LC_ALL=C sort | awk -F/ -v q='"' '{ \
    name = $NF; dir = substr($0, 1, length($0) - length(name) - 1); \
    print "!insertmacro FILE " q dir q " " q name q }'; \
  find . -mindepth 1 -type d | cut -c3- | LC_ALL=C sort -r | awk -v q='"' '{ \
    print "!insertmacro FOLDER " q $0 q }'; \
  } >"${FILE_LIST}"` = 0

; In a section the setup installs the file; in an uninstaller section it deletes it.
!macro FILE DIR NAME
  !searchreplace FILE_DIR "${DIR}" "/" "\"
  !if "${DIR}" == ""
    !define /redef FILE_DIR "$INSTDIR"
  !else
    !define /redef FILE_DIR "$INSTDIR\${FILE_DIR}"
  !endif
  !ifdef __UNINSTALL__
    Delete "${FILE_DIR}\${NAME}"
  !else
    SetOutPath "${FILE_DIR}"
    File "${STAGE}/${DIR}/${NAME}"
  !endif
  !undef FILE_DIR
!macroend

; A folder is only removed once it is empty, so nothing else that is in it goes.
!macro FOLDER DIR
  !searchreplace FOLDER_DIR "${DIR}" "/" "\"
  !ifdef __UNINSTALL__
    RMDir "$INSTDIR\${FOLDER_DIR}"
  !else
    CreateDirectory "$INSTDIR\${FOLDER_DIR}"
  !endif
  !undef FOLDER_DIR
!macroend

Var AllUsers  ; "1" when installing for (or uninstalling from) everyone

; The context decides whose Start menu $SMPROGRAMS is and whether SHCTX is HKCU or HKLM.
!macro SET_MODE UN
  Function ${UN}SetMode
    ${If} $AllUsers == 1
      SetShellVarContext all
    ${Else}
      SetShellVarContext current
    ${EndIf}
  FunctionEnd
!macroend
!insertmacro SET_MODE ""
!insertmacro SET_MODE "un."

; Ends the setup or uninstaller with a message (shown unless silent) and exit code 2.
!macro REFUSE MESSAGE
  MessageBox MB_OK|MB_ICONSTOP "${MESSAGE}" /SD IDOK
  SetErrorLevel 2
  Quit
!macroend

Function .onInit
  ; /D=folder sets $INSTDIR before .onInit: keep it then.
  StrCpy $R9 $INSTDIR
  StrCpy $AllUsers 0
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/ALLUSERS" $1
  ${IfNot} ${Errors}
  ${AndIf} $1 == ""  ; not /ALLUSERSsomething
    UserInfo::GetAccountType
    Pop $1
    ${If} $1 != "Admin"
      !insertmacro REFUSE "要为这台电脑的所有用户安装${NAME}，请以管理员身份运行安装程序。"
    ${EndIf}
    StrCpy $AllUsers 1
  ${EndIf}
  Call SetMode

  ${If} $AllUsers == 1
    StrCpy $INSTDIR "$PROGRAMFILES64\${FOLDER}"
  ${Else}
    ; %LOCALAPPDATA%\Programs (FOLDERID_UserProgramFiles), where per-user programs belong.
    StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${FOLDER}"
  ${EndIf}
  ; An update goes where the earlier version is.
  ReadRegStr $1 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $1 != ""
    StrCpy $INSTDIR $1
  ${EndIf}
  ${If} $R9 != ""
    StrCpy $INSTDIR $R9
  ${EndIf}
FunctionEnd

; A program started from the finish page runs with the setup's rights: only offer it when
; those are the user's own.
Function FinishPageShow
  ${If} $AllUsers == 1
    SendMessage $mui.FinishPage.Run ${BM_SETCHECK} ${BST_UNCHECKED} 0
    ShowWindow $mui.FinishPage.Run ${SW_HIDE}
  ${EndIf}
FunctionEnd

Section "${NAME}" SectionProgram
  SectionIn RO
  !include /CHARSET=UTF8 "${FILE_LIST}"

  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; The shortcut starts in the program's folder; the program takes its icon.
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\${SHORTCUT}" "$INSTDIR\lunzhou.exe" "" "$INSTDIR\lunzhou.exe" 0 \
    SW_SHOWNORMAL "" "${NAME}"

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\lunzhou.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
  ; The uninstaller serves the installation whose folder it is in ($INSTDIR, or _?=folder):
  ; the one for everyone if HKLM names that folder.
  StrCpy $AllUsers 0
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} $0 == $INSTDIR
    UserInfo::GetAccountType
    Pop $1
    ${If} $1 != "Admin"
      !insertmacro REFUSE "${NAME}是为所有用户安装的，请以管理员身份运行卸载程序。"
    ${EndIf}
    StrCpy $AllUsers 1
  ${EndIf}
  Call un.SetMode
FunctionEnd

Section "Uninstall"
  ; By name only: the data folders (D:\ and %LOCALAPPDATA%\Lunzhou) and anything the user
  ; put in the install folder stay.
  !include /CHARSET=UTF8 "${FILE_LIST}"
  ; Run in place (_?=folder) on Windows it cannot delete itself: its caller does.
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${SHORTCUT}"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd

!delfile "${FILE_LIST}"

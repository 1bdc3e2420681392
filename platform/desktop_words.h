// The words of texts that name a part of the desktop (the file manager, the place of the
// tray icon, the permission a system asks for): macOS's own names there, this desktop's
// names here. Each is a UTF-8 fragment; the callers keep the rest of their texts.
#pragma once

namespace sorvane::desktop_words {

// The file manager's name: "Finder" / "파일 관리자".
const char* file_manager();
// Where the tray icon lives: "메뉴 막대" / "알림 영역".
const char* tray_area();
// Where the icon is found in that area, before "아이콘": "오른쪽 위" / "패널의".
const char* tray_icon_place();
// The settings' quit card names the icon's home: "메뉴바" / "알림 영역".
const char* tray_area_short();
// What to do while the agent is switched: "macOS 권한 알림이 뜨면 그냥 두셔도 됩니다…"
// there, a plain "wait" here (no system asks anything).
const char* switch_wait_advice();
// Where a stale login registration is removed, before "기존 등록을 제거한 뒤": the
// system settings' login items there, the agent tool here.
const char* login_items_place();
// How to give the application access to a folder, two lines ending before "%1에" or the
// folder line: the system settings' path there, the folder's permissions here.
const char* folder_access_advice();

} // namespace sorvane::desktop_words

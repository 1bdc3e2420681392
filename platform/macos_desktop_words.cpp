// macOS's words: Finder, the menu bar at the top right, the privacy settings.
#include "platform/desktop_words.h"

namespace sorvane::desktop_words {

const char* file_manager() {
    return "Finder";
}
const char* tray_area() {
    return "메뉴 막대";
}
const char* tray_icon_place() {
    return "오른쪽 위";
}
const char* tray_area_short() {
    return "메뉴바";
}
const char* switch_wait_advice() {
    return "macOS 권한 알림이 뜨면 그냥 두셔도 됩니다…";
}
const char* login_items_place() {
    return "시스템 설정 > 일반 > 로그인 항목에서";
}
const char* folder_access_advice() {
    return "시스템 설정 > 개인정보 보호 및 보안 > 파일 및 폴더에서\n%1에 권한을 부여해주세요.";
}

} // namespace sorvane::desktop_words

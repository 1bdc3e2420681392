// A Linux desktop's words: the file manager, the panel's notification area.
#include "platform/desktop_words.h"

namespace sorvane::desktop_words {

const char* file_manager() {
    return "파일 관리자";
}
const char* tray_area() {
    return "알림 영역";
}
const char* tray_icon_place() {
    return "패널의";
}
const char* tray_area_short() {
    return "알림 영역";
}
const char* switch_wait_advice() {
    return "잠시만 기다려주세요…";
}
const char* login_items_place() {
    return "터미널에서 sorvane-agent uninstall로";
}
const char* folder_access_advice() {
    return "파일 관리자의 폴더 속성에서\n%1가 읽고 쓸 수 있는지 확인해주세요.";
}

} // namespace sorvane::desktop_words

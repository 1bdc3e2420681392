/*
 * Decides whether a folder may be converted by testing its path against a list of system roots and
 * then against a few prefixes and suffixes, with a Korean reason for each refusal. The path is
 * taken in two forms, one with links resolved and one only normalised: the root list is checked
 * against both, the later tests against the resolved form alone. The first test that matches
 * supplies the reason.
 */
#include "shared/dangerous_path.h"

#include "shared/paths.h"

#include <array>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>

namespace sorvane {
namespace {

// Compared as whole strings, so an entry refuses the root itself and not what lies below it: /usr
// matches, /usr/local does not.
constexpr std::array<std::string_view, 11> kBlockedPaths = {
    "/", "/Applications", "/Library", "/System", "/bin", "/etc", "/opt", "/private", "/sbin", "/usr", "/var"};

bool is_blocked(const std::string& path) {
    for (std::string_view blocked : kBlockedPaths) {
        if (path == blocked) {
            return true;
        }
    }
    return false;
}

// Absolute and normalised, symbolic links left as they are.
std::string lexical_absolute(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path absolute = fs::absolute(fs::path(path), ec);
    std::string text = (ec ? fs::path(path) : absolute).lexically_normal().string();
    // lexically_normal() keeps a trailing slash, and "/usr/" would not equal "/usr" in the list.
    // The size test keeps "/" itself from becoming empty.
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

std::string quoted_reason(const std::string& path, const char* tail) {
    return "'" + path + "'" + tail;
}

} // namespace

std::string expand_home(const std::string& path, const std::string& home) {
    if (path == "~") {
        return home;
    }
    if (path.starts_with("~/")) {
        return join_path(home, path.substr(2));
    }
    return path;
}

PathVerdict is_dangerous_path(const std::string& path, const std::string& home) {
    const std::string expanded = expand_home(path, home);
    const std::string resolved = resolve_path(expanded);

    // A system root chosen through its link (/bin is a link to /usr/bin on merged-/usr
    // systems, /etc to /private/etc on macOS) is still that root.
    const std::string unresolved = lexical_absolute(expanded);
    if (is_blocked(resolved) || is_blocked(unresolved)) {
        const std::string& shown = is_blocked(resolved) ? resolved : unresolved;
        return {true, quoted_reason(shown, "은(는) 시스템 핵심 경로입니다.")};
    }

    const std::string library = resolve_path(join_path(home, "Library"));
    // The added slash keeps a sibling such as LibraryOld from matching by prefix.
    if (resolved == library || resolved.starts_with(library + "/")) {
        return {true, quoted_reason(resolved, "은(는) 앱 데이터 또는 클라우드 데이터가 저장된 경로입니다.\n"
                                              "변환 시 다른 앱이 손상될 수 있습니다.")};
    }
    if (resolved.starts_with("/Applications/")) {
        return {true, "Applications 폴더 내부는 앱 번들이 손상될 수 있습니다."};
    }
    if (resolved.ends_with(".app") && directory_exists(resolved)) {
        return {true, "'.app' 번들 내부를 변환하면 코드 서명이 깨져 앱이 실행되지 않습니다."};
    }
    if (resolved == "/Volumes") {
        return {true, "마운트 포인트 루트는 선택할 수 없습니다."};
    }
    return {};
}

} // namespace sorvane

/*
 * Fills an existing root folder with a synthetic tree of Hangul and ASCII names and returns a
 * tally of what it made. generate_tree hands the root and seed to a Builder, which makes ordinary
 * random entries first and then, from 1,000 entries up, a set of special cases. New folders join a
 * list from which later entries draw their parent, so the tree deepens as it grows. The tally's
 * entry count also tells the build loop when to stop. A failed system call throws and leaves the
 * entries made so far on disk.
 */
#include "bench/tree_generator.h"

#include "shared/unicode_names.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sorvane::bench {
namespace {

// splitmix64: fixed output for a seed on every platform and library.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 1) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // `n` must be above zero, since it is the divisor. Each call advances the state once, so
    // adding, removing or reordering a draw changes the rest of the tree for the same seed.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    bool one_in(int n) { return below(n) == 0; }

private:
    std::uint64_t state_;
};

// Syllables of everyday file names (each three bytes of UTF-8).
constexpr std::string_view kSyllables =
    "문서보고회의록사진자료계약최종수정본설정폴더프로젝트디자인기획안견적서영수증"
    "한글파일이름테스트백업다운로드음악영상발표초안검토완료학교과제여행일정가족"
    "월간주간결산메모스캔첨부받은편지함";
constexpr std::string_view kWords[] = {"report", "draft", "final", "image",  "data",    "notes",
                                       "backup", "photo", "scan",  "budget", "meeting", "invoice"};
constexpr std::string_view kExtensions[] = {".txt", ".pdf", ".hwp", ".docx", ".xlsx",
                                            ".jpg", ".png", ".zip", ".pptx", ".md"};

// Levels below the root. Folders stop at depth 5, so that the files and links inside them reach 6
// at most.
constexpr int kMaxDepth = 6;
// One entry in this many is a folder.
constexpr int kFolderOdds = 10;
// One file in this many gets a little content.
constexpr int kContentOdds = 80;

struct Folder {
    std::string path;
    int depth; // 0 = the root
};

enum class NameKind { Nfd, Nfc, Ascii };

// Good for one build: the tally, the folder list and the running number carry over between calls
// and are not reset.
class Builder {
public:
    // The root takes index 0, which parents_ and the uses of folders_[0] rely on. It is not
    // counted as an entry.
    Builder(const std::string& root, std::uint32_t seed) : random_(seed) { folders_.push_back({root, 0}); }

    TreeSummary build(int entries) {
        // A few of each kind of odd entry in every tree of a thousand entries or more.
        const int k = std::min(entries / 1000, 10);
        // Per k: 3 hidden and lock files, 2 file links with their targets (2 entries each way of
        // linking, so 4 with folders) and 2 twins, which makes 9. The fixed 8 are the bundle's 7
        // entries and the dangling link. Change this together with make_extras, or the total
        // misses `entries`.
        const int extras = k == 0 ? 0 : 9 * k + 8; // as make_extras creates them
        if (k > 0) {
            // A hidden folder: not recorded by a walk, but its contents are.
            make_folder(folders_[0], ".cache");
        }
        // Each pass adds exactly one entry. For 1,000 entries k is 1 and extras 17, so this stops
        // at 983, .cache included, and make_extras supplies the rest.
        while (summary_.entries < entries - extras) {
            make_ordinary_entry();
        }
        if (k > 0) {
            make_extras(k);
        }
        return summary_;
    }

private:
    // Out of ten draws, 0 to 3 give NFD, 4 to 6 NFC and 7 to 9 ASCII: 40, 30 and 30 percent.
    NameKind pick_kind() {
        const int r = random_.below(10);
        return r < 4 ? NameKind::Nfd : r < 7 ? NameKind::Nfc : NameKind::Ascii;
    }

    std::string hangul_words() {
        std::string text;
        const int count = 2 + random_.below(3);
        for (int i = 0; i < count; ++i) {
            // Draws a syllable index and scales it to bytes, so the cut never splits a character:
            // index 2 starts at byte 6 and yields "보".
            const size_t at = static_cast<size_t>(random_.below(static_cast<int>(kSyllables.size() / 3))) * 3;
            text += kSyllables.substr(at, 3);
        }
        if (random_.one_in(3)) {
            text += ' ';
            text += kWords[random_.below(std::size(kWords))];
        }
        return text;
    }

    // A name unique in the whole tree (a running number), so that no two entries of
    // one folder clash unless a clash is made on purpose.
    std::string name(NameKind kind, bool is_file) {
        std::string base =
            kind == NameKind::Ascii ? std::string(kWords[random_.below(std::size(kWords))]) : hangul_words();
        base += '_';
        base += std::to_string(++serial_);
        if (is_file) {
            base += kExtensions[random_.below(std::size(kExtensions))];
        }
        // Decomposing comes last, over the finished name; the number and extension are ASCII and
        // stay as they are.
        return kind == NameKind::Nfd ? to_nfd(base) : base;
    }

    // Sorts by the finished name rather than the requested kind, so fixed names such as .cache
    // count too. Each entry falls in exactly one of the three name classes; hidden and lock files
    // are counted on top of that.
    void note(const std::string& entry_name, int depth) {
        ++summary_.entries;
        summary_.max_depth = std::max(summary_.max_depth, depth);
        if (is_hangul_nfd(entry_name)) {
            ++summary_.nfd_names;
        } else if (contains_hangul(entry_name)) {
            ++summary_.nfc_names;
        } else {
            ++summary_.ascii_names;
        }
        if (entry_name.starts_with(".")) {
            ++summary_.hidden;
        } else if (entry_name.starts_with("~$")) {
            ++summary_.office_locks;
        }
    }

    static void fail(const std::string& what, const std::string& path) {
        throw std::runtime_error(what + " '" + path + "': " + std::strerror(errno));
    }

    // Returns a copy because a reference into folders_ would dangle once the vector grows.
    // `parent` may itself be such a reference, so it must not be read after the push_back.
    Folder make_folder(const Folder& parent, const std::string& entry_name) {
        Folder folder{parent.path + "/" + entry_name, parent.depth + 1};
        if (::mkdir(folder.path.c_str(), 0755) != 0) {
            fail("cannot create folder", folder.path);
        }
        ++summary_.folders;
        note(entry_name, folder.depth);
        folders_.push_back(folder);
        if (folder.depth < kMaxDepth - 1) {
            parents_.push_back(folders_.size() - 1);
        }
        return folder;
    }

    std::string make_file(const Folder& parent, const std::string& entry_name, size_t content_size = 0) {
        const std::string path = parent.path + "/" + entry_name;
        // O_EXCL turns a name that already exists into an error instead of silently reusing the
        // file, which would make the tally count it twice.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            fail("cannot create file", path);
        }
        if (content_size > 0) {
            std::string content;
            // The requested size is a minimum, as whole lines are added: asking for 32 bytes gives
            // 14, 28, then 42. The tally therefore adds the real length.
            while (content.size() < content_size) {
                content += "내용 줄 ";
                content += std::to_string(content.size());
                content += '\n';
            }
            if (::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) {
                ::close(fd);
                fail("cannot write", path);
            }
            summary_.bytes += static_cast<std::int64_t>(content.size());
        }
        ::close(fd);
        ++summary_.files;
        note(entry_name, parent.depth + 1);
        return path;
    }

    // `target` is stored as given and need not exist. A bare name resolves in the link's own
    // folder.
    void make_link(const Folder& parent, const std::string& entry_name, const std::string& target) {
        const std::string path = parent.path + "/" + entry_name;
        if (::symlink(target.c_str(), path.c_str()) != 0) {
            fail("cannot create link", path);
        }
        ++summary_.links;
        note(entry_name, parent.depth + 1);
    }

    const Folder& any_folder() { return folders_[static_cast<size_t>(random_.below(folders_.size()))]; }

    void make_ordinary_entry() {
        const NameKind kind = pick_kind();
        if (random_.one_in(kFolderOdds) && !parents_.empty()) {
            // Copied, not referenced, because make_folder appends to folders_.
            const Folder parent = folders_[parents_[static_cast<size_t>(random_.below(parents_.size()))]];
            make_folder(parent, name(kind, false));
            return;
        }
        const Folder parent = any_folder();
        const size_t content =
            random_.one_in(kContentOdds) ? 16 + static_cast<size_t>(random_.below(2000)) : 0;
        make_file(parent, name(kind, true), content);
    }

    void make_extras(int k) {
        for (int i = 0; i < k; ++i) {
            make_file(any_folder(), ".hidden_" + std::to_string(i));
            make_file(any_folder(), ".DS_Store");
            make_file(any_folder(), "~$" + name(i % 2 == 0 ? NameKind::Nfd : NameKind::Nfc, false) + ".docx");
        }

        // An application bundle with a decomposed name: a walk neither records nor enters it.
        const Folder bundle = make_folder(folders_[0], to_nfd("미리보기") + ".app");
        ++summary_.bundles;
        const Folder contents = make_folder(bundle, "Contents");
        make_file(contents, "Info.plist", 64);
        const Folder macos = make_folder(contents, "MacOS");
        make_file(macos, "Preview", 128);
        const Folder resources = make_folder(contents, "Resources");
        make_file(resources, to_nfd("아이콘") + ".png");

        // Links in the folder of their target: to files, to folders (never entered), to nowhere.
        for (int i = 0; i < k; ++i) {
            const Folder parent = any_folder();
            const std::string target = make_file(parent, name(pick_kind(), true));
            // Drops the parent's path and the slash, leaving a relative target that still works if
            // the tree is moved.
            make_link(parent, name(pick_kind(), true), target.substr(parent.path.size() + 1));
        }
        for (int i = 0; i < k; ++i) {
            const Folder parent = folders_[parents_[static_cast<size_t>(random_.below(parents_.size()))]];
            const Folder target = make_folder(parent, name(pick_kind(), false));
            make_link(parent, name(pick_kind(), false), target.path.substr(parent.path.size() + 1));
        }
        make_link(folders_[0], name(NameKind::Nfd, true), "no such target");

        // An NFD name next to its own NFC twin: the rename must not replace the twin.
        for (int i = 0; i < k; ++i) {
            const Folder parent = any_folder();
            const std::string composed = name(NameKind::Nfc, true);
            make_file(parent, composed, 32);
            // A second file only where the file system keeps both spellings apart; where it treats
            // them as one name, O_EXCL makes this call throw.
            make_file(parent, to_nfd(composed));
            ++summary_.clashes;
        }
    }

    Random random_;
    TreeSummary summary_;
    std::vector<Folder> folders_;
    // Indexes stay valid when folders_ reallocates. The root is there from the start and nothing
    // is removed, so a draw always finds a parent.
    std::vector<size_t> parents_{0}; // indexes of folders that may hold folders
    std::uint64_t serial_ = 0;
};

std::string percent(int part, int whole) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(1);
    // Multiplying by 100.0 first keeps the division in floating point: 1 of 3 prints 33.3%. An
    // empty tree prints 0.0% instead of dividing by zero.
    out << (whole == 0 ? 0.0 : 100.0 * part / whole) << '%';
    return out.str();
}

} // namespace

TreeSummary generate_tree(const std::string& root, int entries, std::uint32_t seed) {
    return Builder(root, seed).build(entries);
}

std::string describe(const TreeSummary& s) {
    std::ostringstream out;
    out << s.entries << " entries: " << s.folders << " folders, " << s.files << " files, " << s.links
        << " links; names " << percent(s.nfd_names, s.entries) << " NFD Hangul, "
        << percent(s.nfc_names, s.entries) << " NFC Hangul, " << percent(s.ascii_names, s.entries)
        << " other; " << s.hidden << " hidden, " << s.office_locks << " \"~$\", " << s.bundles << " .app, "
        << s.clashes << " NFD/NFC clashes; " << s.max_depth << " levels; " << s.bytes << " bytes of content";
    return out.str();
}

} // namespace sorvane::bench

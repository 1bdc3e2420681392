/*
 * Builds a random tree of files and folders with Korean names, keeps a model of it in memory and
 * compares the disk with that model. New entries go into the model first, are then written to
 * disk, and get their age last. check() walks the disk and matches what it finds against the
 * model, while decompose_again() renames converted entries back to their model names. The model
 * keeps the names it was built with, whatever is renamed on disk.
 */
#include "tests/faults/nfd_tree.h"

#include "shared/entry_rename.h"
#include "shared/file_io.h"
#include "shared/paths.h"
#include "shared/unicode_names.h"
#include "tests/support/test_files.h"

#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace sorvane::test {
namespace {

constexpr double kAge = 3600;
constexpr int kMaxDepth = 6;
// Limits the text of a report only; the problem count goes on rising beyond it.
constexpr int kMaxDetails = 30;

// Writes the three-byte form only, so c must lie between U+0800 and U+FFFF. U+AC00 becomes EA B0
// 80.
std::string utf8(char32_t c) {
    std::string out;
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
    return out;
}

std::string syllables(int count, std::mt19937& random) {
    // The range of precomposed Hangul syllables: each one has a decomposition, so the NFD and NFC
    // forms of a name differ.
    std::uniform_int_distribution<int> syllable(0xAC00, 0xD7A3);
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += utf8(static_cast<char32_t>(syllable(random)));
    }
    return out;
}

std::string contents(int index, std::mt19937& random) {
    std::uniform_int_distribution<int> length(0, 300);
    std::uniform_int_distribution<int> letter('!', '~');
    std::string out = "entry " + std::to_string(index) + "\n";
    // The length is drawn once, before the loop; a draw of 0 leaves just the first line.
    for (int i = length(random); i > 0; --i) {
        out += static_cast<char>(letter(random));
    }
    return out;
}

// Plain writes: thousands of files need no flush to disk each.
void write_file(const std::string& path, const std::string& content) {
    // O_EXCL makes a name that is already taken an error, so two entries can never silently share
    // one file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const bool written = fd >= 0 && write_all(fd, content);
    if (fd >= 0) {
        ::close(fd);
    }
    if (!written) {
        throw std::runtime_error("cannot write " + path);
    }
}

bool is_directory(const std::string& path) {
    // lstat does not follow links, so a link to a folder does not pass for a folder.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void note_problem(NfdTree::Report& report, const std::string& text) {
    if (++report.problems <= kMaxDetails) {
        report.details += text + "\n";
    }
}

} // namespace

NfdTree::NfdTree(std::string root, int entries, std::mt19937& random) : root_(std::move(root)) {
    // The root becomes node 0, the one node without a parent. Its folder must already exist, since
    // only its children are written below.
    add_node(-1, root_, true, false, {});
    build(0, entries, random);
    for (int child : nodes_[0].children) {
        write(child, join_path(root_, nodes_[child].name));
    }
    age(0, root_);
}

// Returns the index of the new node. Parents and children refer to each other by index, which
// stays valid while nodes_ grows.
int NfdTree::add_node(int parent, std::string name, bool dir, bool convertible, std::string content) {
    Node node;
    node.parent = parent;
    node.name = std::move(name);
    node.dir = dir;
    node.convertible = convertible;
    node.content = std::move(content);
    nodes_.push_back(std::move(node));
    const int index = static_cast<int>(nodes_.size()) - 1;
    if (parent >= 0) {
        nodes_[parent].children.push_back(index);
    }
    return index;
}

// Entries go into one of the last few folders made, so the tree grows deep as well as
// wide; one in twelve is a folder.
void NfdTree::build(int top, int entries, std::mt19937& random) {
    std::vector<std::pair<int, int>> folders{{top, 0}}; // node, depth
    std::uniform_int_distribution<int> percent(0, 99);
    int made = 0;
    while (made < entries) {
        const int recent = std::min<int>(static_cast<int>(folders.size()), 6);
        // The pair is copied, not referenced, because emplace_back below may move the vector's
        // elements.
        const auto [parent, depth] =
            folders[folders.size() - 1 - std::uniform_int_distribution<int>(0, recent - 1)(random)];
        // The number goes into the name, so names stay distinct even when the random syllables
        // repeat.
        const int index = next_index_++;
        const int roll = percent(random);
        // A roll that cannot be used falls through to the next branch: 5 at depth 6 makes a twin
        // pair, and with only one entry left to make it ends as a single NFC file.
        if (roll < 8 && depth < kMaxDepth) {
            const int folder = add_node(
                parent, to_nfd("폴더 " + std::to_string(index) + " " + syllables(2, random)), true, true, {});
            folders.emplace_back(folder, depth + 1);
            made += 1;
        } else if (roll < 11 && made + 2 <= entries) {
            const std::string name =
                "같은 이름 " + std::to_string(index) + " " + syllables(2, random) + ".txt";
            // Neither file of the pair is convertible, since the NFC name is already taken. The
            // different contents show if one has replaced the other.
            const int twin = add_node(parent, to_nfd(name), false, false, contents(index, random));
            nodes_[twin].twin = true;
            add_node(parent, to_nfc(name), false, false, contents(index, random) + " (NFC)");
            made += 2;
        } else if (roll < 14) {
            add_node(parent, to_nfc("메모 " + std::to_string(index) + " " + syllables(2, random) + ".txt"),
                     false, false, contents(index, random));
            made += 1;
        } else {
            add_node(parent, to_nfd("문서 " + std::to_string(index) + " " + syllables(3, random) + ".txt"),
                     false, true, contents(index, random));
            made += 1;
        }
    }
}

void NfdTree::write(int node, const std::string& path) const {
    const Node& n = nodes_[node];
    if (!n.dir) {
        write_file(path, n.content);
        return;
    }
    if (::mkdir(path.c_str(), 0755) != 0) {
        throw std::runtime_error("cannot make " + path);
    }
    for (int child : n.children) {
        write(child, join_path(path, nodes_[child].name));
    }
}

// Folders after their contents: making an entry changes its folder's time.
void NfdTree::age(int node, const std::string& path) const {
    for (int child : nodes_[node].children) {
        age(child, join_path(path, nodes_[child].name));
    }
    set_age(path, kAge);
}

// The new folder is built and aged under staging, then moved in by one rename, so it appears in
// the root with its contents complete. It counts as one of the entries itself. The model gains the
// nodes first, so a check() before the move would report them lost.
void NfdTree::grow(int entries, const std::string& staging, std::mt19937& random) {
    const int index = next_index_++;
    const int folder = add_node(
        0, to_nfd("새로 온 폴더 " + std::to_string(index) + " " + syllables(2, random)), true, true, {});
    build(folder, entries - 1, random);
    const std::string built = join_path(staging, nodes_[folder].name);
    write(folder, built);
    age(folder, built);
    std::string error;
    if (rename_entry_no_replace(built, join_path(root_, nodes_[folder].name), &error) !=
        RenameOutcome::Renamed) {
        throw std::runtime_error("cannot move the new folder in: " + error);
    }
}

// Counted from the model, so the figure stays the same however many entries have been renamed on
// disk.
int NfdTree::convertible() const {
    int count = 0;
    for (const Node& n : nodes_) {
        count += n.convertible ? 1 : 0;
    }
    return count;
}

int NfdTree::twins() const {
    int count = 0;
    for (const Node& n : nodes_) {
        count += n.twin ? 1 : 0;
    }
    return count;
}

// Climbs to the root through the parents and gives the original names, even where a folder on the
// way has been converted.
std::string NfdTree::model_path(int node) const {
    return node == 0 ? root_ : join_path(model_path(nodes_[node].parent), nodes_[node].name);
}

NfdTree::Report NfdTree::check() const {
    Report report;
    std::vector<int> seen(nodes_.size(), 0);
    walk(0, root_, seen, report);
    // Starts at 1 because the walk never marks the root. When a folder is missing, its contents
    // are not reached and are reported lost as well.
    for (size_t i = 1; i < nodes_.size(); ++i) {
        if (seen[i] == 0) {
            note_problem(report, "lost: " + model_path(static_cast<int>(i)));
        }
    }
    return report;
}

void NfdTree::walk(int node, const std::string& path, std::vector<int>& seen, Report& report) const {
    // Each child answers to its own name and, when it is to be converted, its NFC name.
    std::unordered_map<std::string, int> names;
    for (int child : nodes_[node].children) {
        names[nodes_[child].name] = child;
        if (nodes_[child].convertible) {
            // Both names lead to the same node, so if both are on disk the second one found raises
            // seen to 2 and is reported as there twice.
            names[to_nfc(nodes_[child].name)] = child;
        }
    }
    for (const std::string& name : list_names(path)) {
        const std::string entry = join_path(path, name);
        const auto found = names.find(name);
        if (found == names.end()) {
            note_problem(report, "unknown entry: " + entry);
            continue;
        }
        const int child = found->second;
        const Node& n = nodes_[child];
        if (++seen[child] > 1) {
            note_problem(report, "there twice: " + entry);
        }
        ++report.found;
        if (n.convertible) {
            // The name as listed decides: equal to the model's name means still pending, otherwise
            // it was found under its NFC name.
            ++(name == n.name ? report.pending : report.converted);
        }
        if (is_directory(entry) != n.dir) {
            note_problem(report, "changed kind: " + entry);
            continue;
        }
        if (n.dir) {
            // Goes down by the name found on disk, since a converted folder no longer answers to
            // its model path.
            walk(child, entry, seen, report);
        } else if (read_text(entry) != n.content) {
            note_problem(report, "changed contents: " + entry);
        }
    }
}

void NfdTree::decompose_again() {
    decompose(0, root_);
    // Renaming children changes the root's own time, so its age is set after them.
    set_age(root_, kAge);
}

void NfdTree::decompose(int node, const std::string& path) const {
    for (int child : nodes_[node].children) {
        const Node& n = nodes_[child];
        const std::string old_path = join_path(path, n.name);
        const std::string nfc_path = join_path(path, to_nfc(n.name));
        // Only an entry found solely under its NFC name is renamed back; if both names exist, both
        // are left for check() to report.
        const bool converted = n.convertible && !entry_exists(old_path) && entry_exists(nfc_path);
        const std::string current = converted ? nfc_path : old_path;
        if (n.dir) {
            // Contents come first, while the folder still has its current name; renaming it
            // earlier would make that path invalid.
            decompose(child, current);
        }
        std::string error;
        if (converted && rename_entry_no_replace(nfc_path, old_path, &error) != RenameOutcome::Renamed) {
            throw std::runtime_error("cannot give back the old name: " + error);
        }
        // Set last, because renames inside a folder have changed its time by now.
        set_age(old_path, kAge);
    }
}

} // namespace sorvane::test

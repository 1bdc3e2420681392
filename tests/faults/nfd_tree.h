// A tree of files and folders with decomposed Hangul names, laid out on disk, and the
// check that after any number of interrupted conversions every entry is still there
// exactly once, under its old or its NFC name, with its contents unchanged.
#pragma once

#include <random>
#include <string>
#include <vector>

namespace sorvane::test {

class NfdTree {
public:
    // Builds `entries` entries below `root` (an existing folder). Most names are NFD;
    // some are NFD names whose NFC twin is another file beside them (both must stay as
    // they are), some are NFC already. Every file has contents of its own; every entry
    // is an hour old, as if the tree had been copied in a while ago.
    NfdTree(std::string root, int entries, std::mt19937& random);

    struct Report {
        int found = 0;       // entries of the tree met on disk
        int pending = 0;     // entries that should become NFC, still under their old name
        int converted = 0;   // entries under their NFC name
        int problems = 0;    // lost, doubled, unknown or changed entries
        std::string details; // the first problems, one per line
    };
    Report check() const;

    // Adds a folder of `entries` new entries at the top, built in `staging` (a folder
    // on the same file system, outside every watched folder) and moved in with one
    // rename, as a copy arriving in a watched folder would.
    void grow(int entries, const std::string& staging, std::mt19937& random);

    // Gives every converted entry its decomposed name back and makes it an hour old.
    void decompose_again();

    const std::string& root() const { return root_; }
    int size() const { return static_cast<int>(nodes_.size()) - 1; }
    int convertible() const;
    int twins() const; // NFD files whose NFC name belongs to another file

private:
    struct Node {
        int parent = -1;
        std::string name; // as created
        bool dir = false;
        bool convertible = false; // the name should end up in NFC
        bool twin = false;        // an NFD name whose NFC twin exists beside it
        std::string content;
        std::vector<int> children;
    };
    int add_node(int parent, std::string name, bool dir, bool convertible, std::string content);
    void build(int top, int entries, std::mt19937& random);
    void write(int node, const std::string& path) const;
    void age(int node, const std::string& path) const;
    void walk(int node, const std::string& path, std::vector<int>& seen, Report& report) const;
    void decompose(int node, const std::string& path) const;
    std::string model_path(int node) const;

    std::string root_;
    std::vector<Node> nodes_;
    int next_index_ = 0;
};

} // namespace sorvane::test

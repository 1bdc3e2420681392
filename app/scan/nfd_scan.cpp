/*
 * Sorts file names by whether they are valid UTF-8, would be renamed by the converter, or hold
 * Hangul that is already fine. scan_nfd_names() checks the target and sends a single file or a
 * walked tree through Tally, which updates the counts and passes reported names to the sink. The
 * overload without a sink supplies ResultLists, which copies those names into one list per
 * verdict, and adds the counts at the end.
 */
#include "app/scan/nfd_scan.h"

#include "app/scan/scan_walk.h"
#include "converter/name_rules.h"
#include "shared/legacy_names.h"
#include "shared/paths.h"
#include "shared/unicode_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane {
namespace {

// Counts every candidate and hands the reported ones to the sink with their path.
class Tally : public ScanWalkVisitor {
public:
    Tally(ScanCounts& counts, ScanSink& sink) : counts_(counts), sink_(sink) {}

    void entry(std::string_view folder, std::string_view name, bool is_directory) override {
        record(folder, name, is_directory, {});
    }

    // The target itself when it is a single file.
    void file(const std::string& path) { record({}, base_name(path), false, path); }

    // Skipped repositories stay out of `total`, and so out of examined().
    void repository() override { ++counts_.repositories_skipped; }
    std::size_t examined() const override { return counts_.total; }

private:
    // The path is made only for a name that is reported: `whole_path` when given, else
    // the name in `folder`.
    void record(std::string_view folder, std::string_view name, bool is_directory,
                std::string_view whole_path) {
        // Total, hidden and office counts are taken before the verdict, so they include names that
        // are not reported: ".profile" adds to total and hidden, then returns below.
        ++counts_.total;
        const ScanCategory category = categorize_name(name);
        if (category == ScanCategory::Hidden) {
            ++counts_.hidden;
        } else if (category == ScanCategory::OfficeTemp) {
            ++counts_.office_temp;
        }
        const std::optional<ScanVerdict> verdict = scan_verdict(name);
        if (!verdict) {
            return;
        }
        std::optional<std::string> cp949;
        switch (*verdict) {
        case ScanVerdict::NotUtf8:
            ++counts_.not_utf8_count;
            cp949 = legacy_cp949_name(name);
            // Counts only the names for which a CP949 reading was found, so it never exceeds
            // not_utf8_count.
            counts_.cp949_count += cp949 ? 1 : 0;
            break;
        case ScanVerdict::AtRisk:
            ++counts_.at_risk_count;
            // A name can be at risk without Hangul, such as one with a decomposed "é", so this
            // needs its own test. A safe verdict already implies Hangul.
            counts_.hangul += contains_hangul(name) ? 1 : 0;
            break;
        case ScanVerdict::Safe:
            ++counts_.safe_count;
            ++counts_.hangul;
            break;
        }
        if (whole_path.empty()) {
            path_.assign(folder);
            // Avoids a double slash: "/" and "a" give "/a", "/x" and "a" give "/x/a".
            if (path_.empty() || path_.back() != '/') {
                path_ += '/';
            }
            path_ += name;
            whole_path = path_;
        }
        // The item holds views into `path_`, which the next reported name overwrites, and into the
        // local `cp949`. A sink that keeps anything must copy it before returning.
        sink_.found(
            {*verdict, whole_path, name, is_directory, category, cp949 ? std::string_view(*cp949) : ""});
    }

    ScanCounts& counts_;
    ScanSink& sink_;
    std::string path_;
};

// Keeps every reported name, for the window.
class ResultLists : public ScanSink {
public:
    explicit ResultLists(NfdScanResult& result) : result_(result) {}

    void found(const ScanItem& item) override {
        ScanCandidate candidate{std::string(item.path), std::string(item.name), item.is_directory,
                                item.category, std::string(item.cp949_name)};
        switch (item.verdict) {
        case ScanVerdict::Safe:
            result_.safe.push_back(std::move(candidate));
            break;
        case ScanVerdict::AtRisk:
            result_.at_risk.push_back(std::move(candidate));
            break;
        case ScanVerdict::NotUtf8:
            result_.not_utf8.push_back(std::move(candidate));
            break;
        }
    }

private:
    NfdScanResult& result_;
};

} // namespace

// The category does not decide the verdict: a hidden name with Hangul is still reported, marked
// Hidden.
ScanCategory categorize_name(std::string_view name) {
    if (name.starts_with("~$")) {
        return ScanCategory::OfficeTemp;
    }
    if (name.starts_with(".")) {
        return ScanCategory::Hidden;
    }
    return ScanCategory::Normal;
}

// The first test that matches wins: a decomposed "한글.txt" is AtRisk although it holds Hangul, the
// composed form is Safe, and "report.txt" gives nothing.
std::optional<ScanVerdict> scan_verdict(std::string_view name) {
    if (!is_valid_utf8(name)) {
        return ScanVerdict::NotUtf8;
    }
    if (converter::needs_nfc_conversion(name)) {
        return ScanVerdict::AtRisk;
    }
    if (contains_hangul(name)) {
        return ScanVerdict::Safe;
    }
    return std::nullopt;
}

std::optional<ScanCounts> scan_nfd_names(const std::string& target_path, ScanSink& sink,
                                         const ScanOptions& options) {
    struct stat status {};
    // stat() follows links, so a target that is a link is judged by what it points at.
    if (::stat(target_path.c_str(), &status) != 0 || (!S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode))) {
        return std::nullopt;
    }
    ScanCounts counts;
    counts.target_path = target_path;
    Tally tally(counts, sink);
    if (S_ISREG(status.st_mode)) {
        tally.file(target_path);
        return counts;
    }
    const int fd = ::open(target_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that exists but cannot be opened gives zero counts, not an empty optional.
    if (fd >= 0) {
        counts.interrupted = !walk_scan_tree(fd, target_path, tally, options);
    }
    return counts;
}

std::optional<NfdScanResult> scan_nfd_names(const std::string& target_path, const ScanOptions& options) {
    NfdScanResult result;
    ResultLists lists(result);
    const std::optional<ScanCounts> counts = scan_nfd_names(target_path, lists, options);
    if (!counts) {
        return std::nullopt;
    }
    // Assigns only the ScanCounts base, leaving the lists filled during the walk in place.
    static_cast<ScanCounts&>(result) = *counts;
    return result;
}

} // namespace sorvane

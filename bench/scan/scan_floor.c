// The floor for the scan's benchmark: the least a program can do to print the same
// report as sorvane-scan, text or --json, byte for byte. It makes the same system calls
// (each folder listed once, subfolders opened relative to their parent without
// following links and looked at for repository metadata, then opened again to be
// walked), applies the same rules and keeps the lists in temporary files until the
// counts are known, in plain C with ICU's C interface and nothing else.
//
//   sorvane-scan-floor [--json] <folder>     exit status 0 or 1 as sorvane-scan's
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unicode/ucnv.h>
#include <unicode/unorm2.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

// One thread writes: stdio's locking per call is not part of the floor.
#define fputc fputc_unlocked
#define fputs fputs_unlocked
#define fwrite fwrite_unlocked

// Opened in main() through a filter set, so code points outside that set pass through unchanged
// and count as already normalized. is_nfc() and legacy_name() share it.
static const UNormalizer2* nfc;
static UConverter* cp949;
static int json;
// entry() raises total for each name it gets, then at most one of safe_count, at_risk_count and
// not_utf8_count. hangul covers every safe entry plus the at-risk ones with Hangul, so hangul -
// safe_count is the number of at-risk Hangul names; main_text() relies on that.
static size_t total, hidden, office, hangul, safe_count, at_risk_count, not_utf8_count, cp949_count, repositories;
static FILE *at_risk_spool, *safe_spool, *not_utf8_spool;
static char path[1 << 22]; // deeper paths are left out (untouched pages cost nothing)
// Length of the folder path now being walked. path has no terminating NUL, so this length must go
// with it. walk() raises it before descending and puts it back afterwards; entry() writes a name
// beyond it without changing it.
static size_t path_length;

// ---- names

static int valid_utf8(const char* s, int32_t n) {
    for (int32_t i = 0; i < n;) {
        if ((unsigned char)s[i] < 0x80) {
            ++i;
            continue;
        }
        UChar32 c;
        U8_NEXT((const uint8_t*)s, i, n, c);
        if (c < 0) {
            return 0;
        }
    }
    return 1;
}

static int ascii(const char* s, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        if ((unsigned char)s[i] >= 0x80) {
            return 0;
        }
    }
    return 1;
}

// In order: precomposed syllables, conjoining Jamo, compatibility Jamo, Jamo Extended-A and
// Extended-B, and the halfwidth forms. Decomposed names consist of conjoining Jamo, so testing for
// syllables alone would miss the names at risk.
static int hangul_code_point(UChar32 c) {
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) ||
           (c >= 0xA960 && c <= 0xA97F) || (c >= 0xD7B0 && c <= 0xD7FF) || (c >= 0xFFA0 && c <= 0xFFDC);
}

static int has_hangul(const char* s, int32_t n) {
    for (int32_t i = 0; i < n;) {
        if ((unsigned char)s[i] < 0x80) {
            ++i;
            continue;
        }
        UChar32 c;
        U8_NEXT((const uint8_t*)s, i, n, c);
        if (c >= 0 && hangul_code_point(c)) {
            return 1;
        }
    }
    return 0;
}

// ASCII is unchanged by NFC, so such names skip the conversion to UTF-16. For the rest, U+AC00
// gives 1 and the same syllable as U+1100 U+1161 gives 0. n bytes of UTF-8 never need more than n
// UTF-16 units, so a name of up to 1024 bytes fits the buffer.
static int is_nfc(const char* s, int32_t n) {
    if (ascii(s, n)) {
        return 1;
    }
    UChar buffer[1024];
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(buffer, 1024, &length, s, n, &status);
    if (U_FAILURE(status)) {
        return 1;
    }
    status = U_ZERO_ERROR;
    const UBool result = unorm2_isNormalized(nfc, buffer, length, &status);
    // A failed check reads as normalized, as a failed conversion does above, so an ICU error does
    // not put a name on the at-risk list.
    return U_FAILURE(status) || result;
}

// The UTF-8 NFC reading of a name as CP949 with a Hangul syllable in it, or 0.
static int legacy_name(const char* s, int32_t n, char* out, int32_t capacity) {
    UChar decoded[1024], composed[1024];
    UErrorCode status = U_ZERO_ERROR;
    // The converter is shared by all names; the reset drops any state a previous name left in it,
    // such as a lead byte without its second byte.
    ucnv_reset(cp949);
    const int32_t length = ucnv_toUChars(cp949, decoded, 1024, s, n, &status);
    // main() installs the STOP callback, so a byte sequence that CP949 does not define ends in a
    // failure status here. A result that fills the buffer with no room for a terminator is turned
    // down as well.
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING) {
        return 0;
    }
    int syllable = 0;
    for (int32_t i = 0; i < length; ++i) {
        // Just the precomposed range counts: bytes that decode to Hanja, symbols or single
        // compatibility Jamo are not enough to accept the CP949 reading.
        syllable = syllable || (decoded[i] >= 0xAC00 && decoded[i] <= 0xD7A3);
    }
    if (!syllable) {
        return 0;
    }
    // ICU calls return at once when status already holds a failure, so the single test at the end
    // covers both the composing and the conversion to UTF-8. The caller gets a byte length and
    // should use that, not a terminator.
    const int32_t composed_length = unorm2_normalize(nfc, decoded, length, composed, 1024, &status);
    int32_t written = 0;
    u_strToUTF8(out, capacity, &written, composed, composed_length, &status);
    return U_SUCCESS(status) ? written : 0;
}

// ---- output forms

static int hidden_break(UChar32 c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

static int bidi(UChar32 c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Byte length of the character at i if it may be written as it is, or 0 if it must be escaped: 3
// for U+AC00, 0 for a newline, for U+202E and for an ill-formed byte. i is a copy, so the caller
// has to advance by itself, and it must be below n.
static int32_t kept(const uint8_t* s, int32_t i, int32_t n) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, n, c);
    return c < 0 || hidden_break(c) || bidi(c) ? 0 : i - start;
}

// Lowercase digits are left out because put_terminal() writes its escapes in uppercase: \xab in a
// name cannot be mistaken for one of them.
static int upper_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

static const char kHex[] = "0123456789ABCDEF";

// The terminal's form: controls, separators, bidirectional controls and bytes that are
// not UTF-8 as \xHH, a backslash doubled where it would read as such an escape.
static void put_terminal(FILE* out, const char* text, int32_t n) {
    const uint8_t* s = (const uint8_t*)text;
    int32_t plain = 0; // nothing to escape and no backslash: the common case
    while (plain < n) {
        // Printable ASCII is settled without decoding: 1 for an ordinary character, 0 for a
        // backslash. The backslash has to stop this scan because kept() would let it through, and
        // whether it is doubled depends on what follows it.
        const int32_t k = s[plain] >= 0x20 && s[plain] < 0x7F ? (s[plain] != '\\') : kept(s, plain, n);
        if (k == 0) {
            break;
        }
        plain += k;
    }
    if (plain == n) {
        fwrite(text, 1, (size_t)n, out);
        return;
    }
    for (int32_t i = 0; i < n;) {
        if (s[i] == '\\') {
            const int32_t next = i + 1;
            // Doubled when the next output would start with a backslash, or when the name itself
            // spells an escape: \x41 comes out as \\x41, while a\b stays as it is. Of two
            // backslashes at the end of a name, the first is doubled and the second, with nothing
            // after it, is not, giving three.
            const int doubled = next < n && (s[next] == '\\' || kept(s, next, n) == 0 ||
                                             (s[next] == 'x' && next + 2 < n && upper_hex((char)s[next + 1]) &&
                                              upper_hex((char)s[next + 2])));
            fputs(doubled ? "\\\\" : "\\", out);
            ++i;
            continue;
        }
        const int32_t k = kept(s, i, n);
        if (k > 0) {
            fwrite(text + i, 1, (size_t)k, out);
            i += k;
            continue;
        }
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(s, i, n, c);
        // An ill-formed sequence gives up just its first byte, and decoding resumes at the next
        // one, so a valid character right behind it is still shown. A well-formed character that
        // must be hidden has all its bytes escaped: U+202E becomes \xE2\x80\xAE.
        if (c < 0) {
            i = start + 1;
        }
        for (int32_t b = start; b < i; ++b) {
            const char escape[4] = {'\\', 'x', kHex[s[b] >> 4], kHex[s[b] & 0x0F]};
            fwrite(escape, 1, 4, out);
        }
    }
}

// A JSON string; bytes that are not UTF-8 as \xHH text first.
static void put_json(FILE* out, const char* text, int32_t n) {
    const uint8_t* s = (const uint8_t*)text;
    fputc('"', out);
    int32_t plain = 0; // nothing to escape: the common case
    while (plain < n && s[plain] >= 0x20 && s[plain] != '"' && s[plain] != '\\') {
        ++plain;
    }
    // The scan above lets bytes from 0x80 up pass undecoded, so the text still has to prove valid
    // UTF-8 before it is written in one piece.
    if (plain == n && valid_utf8(text, n)) {
        fwrite(text, 1, (size_t)n, out);
        fputc('"', out);
        return;
    }
    for (int32_t i = 0; i < n;) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(s, i, n, c);
        if (c < 0) {
            // The format writes two backslashes, so a JSON parser reads the byte B0 back as the
            // four characters \xB0.
            fprintf(out, "\\\\x%c%c", kHex[s[start] >> 4], kHex[s[start] & 0x0F]);
            i = start + 1;
        } else if (c == '"' || c == '\\') {
            fputc('\\', out);
            fputc((int)c, out);
        } else if (c < 0x20) {
            const char* named = c == '\b' ? "\\b" : c == '\f' ? "\\f" : c == '\n' ? "\\n" : c == '\r' ? "\\r"
                                : c == '\t' ? "\\t"
                                            : NULL;
            if (named) {
                fputs(named, out);
            } else {
                fprintf(out, "\\u%04x", (unsigned)c);
            }
        } else {
            fwrite(text + start, 1, (size_t)(i - start), out);
        }
    }
    fputc('"', out);
}

static void put_hex(FILE* out, const char* text, size_t n) {
    static const char lower[] = "0123456789abcdef";
    fputc('"', out);
    for (size_t i = 0; i < n; ++i) {
        fputc(lower[(unsigned char)text[i] >> 4], out);
        fputc(lower[(unsigned char)text[i] & 0x0F], out);
    }
    fputc('"', out);
}

enum { kNormal, kHidden, kOffice };
enum { kSafe, kAtRisk, kNotUtf8 };

// Judges one name, raises the counters and appends its record to the spool of its verdict. walk()
// passes NULL for whole, and the path is then put together from path; main() passes the full path
// when the target is a single file.
static void entry(const char* whole, size_t whole_length, const char* name, int folder) {
    const int32_t n = (int32_t)strlen(name);
    ++total;
    // Independent of the verdict: hidden and office also count entries that end up on no list.
    const int category = strncmp(name, "~$", 2) == 0 ? kOffice : name[0] == '.' ? kHidden : kNormal;
    hidden += category == kHidden;
    office += category == kOffice;
    int verdict;
    char reading[1024];
    int32_t reading_length = 0;
    if (!valid_utf8(name, n)) {
        verdict = kNotUtf8;
        ++not_utf8_count;
        reading_length = legacy_name(name, n, reading, sizeof reading);
        cp949_count += reading_length > 0;
    } else if (!is_nfc(name, n)) {
        verdict = kAtRisk;
        ++at_risk_count;
        hangul += has_hangul(name, n);
    } else if (has_hangul(name, n)) {
        verdict = kSafe;
        ++safe_count;
        ++hangul;
    } else {
        // Valid, normalized names without Hangul add to the totals but to no list.
        return;
    }
    // The name goes into path behind path_length, which stays as it is, so the next entry
    // overwrites it. walk() enters a folder only if 256 more bytes and a slash still fit. A target
    // of / already ends in a slash and gets no second one.
    if (whole == NULL) {
        whole = path;
        whole_length = path_length;
        if (path_length == 0 || path[path_length - 1] != '/') {
            path[whole_length++] = '/';
        }
        memcpy(path + whole_length, name, (size_t)n);
        whole_length += (size_t)n;
    }
    const char* tag = category == kHidden ? " (숨김파일)" : category == kOffice ? " (Office 임시파일)" : "";
    FILE* spool = verdict == kSafe ? safe_spool : verdict == kAtRisk ? at_risk_spool : not_utf8_spool;
    if (!json) {
        // The text report has no section for safe entries; safe_spool is read for --json alone.
        if (verdict == kSafe) {
            return;
        }
        fputs(folder ? "  [폴더] " : "  [파일] ", spool);
        put_terminal(spool, whole, (int32_t)whole_length);
        if (verdict == kNotUtf8) {
            if (reading_length > 0) {
                fputs(" (CP949로 읽으면: ", spool);
                put_terminal(spool, reading, reading_length);
                fputs(")", spool);
            } else {
                fputs(" (알 수 없는 인코딩)", spool);
            }
        }
        fprintf(spool, "%s\n", tag);
        return;
    }
    // The count of the entry's own list, just raised, tells whether one came before.
    const size_t listed = verdict == kSafe ? safe_count : verdict == kAtRisk ? at_risk_count : not_utf8_count;
    if (listed > 1) {
        fputs(",\n", spool);
    }
    fputs("    {\n      \"path\": ", spool);
    put_json(spool, whole, (int32_t)whole_length);
    // In the path string, an escaped byte B0 looks the same as a name that really contains the
    // characters \xB0. The hex form keeps the exact bytes.
    if (!valid_utf8(whole, (int32_t)whole_length)) {
        fputs(",\n      \"path_bytes\": ", spool);
        put_hex(spool, whole, whole_length);
    }
    fputs(",\n      \"name\": ", spool);
    // The name field carries the CP949 reading when there is one; the path field above keeps the
    // raw bytes as escapes.
    if (reading_length > 0) {
        put_json(spool, reading, reading_length);
    } else {
        put_json(spool, name, n);
    }
    fprintf(spool, ",\n      \"folder\": %s,\n      \"category\": \"%s\"", folder ? "true" : "false",
            category == kHidden ? "hidden" : category == kOffice ? "office_temp" : "normal");
    if (verdict == kNotUtf8) {
        fprintf(spool, ",\n      \"cp949\": %s", reading_length > 0 ? "true" : "false");
    }
    fputs("\n    }", spool);
}

// ---- the walk

static int work_tree(int fd) {
    static const char* const names[] = {".git", ".hg", ".svn", ".bzr", "_darcs", ".pijul"};
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
        struct stat st;
        if (fstatat(fd, names[i], &st, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            return 1;
        }
        if (i == 0 && S_ISREG(st.st_mode)) {
            // The entry may have changed since fstatat() looked at it. O_NONBLOCK keeps the open
            // from hanging on a FIFO, O_NOFOLLOW refuses a link, and the second fstat() checks the
            // file that was really opened.
            const int file = openat(fd, names[i], O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
            char head[7];
            struct stat own;
            const int found = file >= 0 && fstat(file, &own) == 0 && S_ISREG(own.st_mode) &&
                              read(file, head, 7) == 7 && memcmp(head, "gitdir:", 7) == 0;
            if (file >= 0) {
                close(file);
            }
            if (found) {
                return 1;
            }
        }
    }
    return 0;
}

static int skip_name(const char* name) {
    return strcmp(name, ".localized") == 0 || strcmp(name, ".DS_Store") == 0 ||
           strcmp(name, "nfc_conversion_log.txt") == 0;
}

static int ends_with_app(const char* name) {
    const size_t n = strlen(name);
    return n >= 4 && strcmp(name + n - 4, ".app") == 0;
}

// A subfolder to walk later: where its directory record starts in the listing, and the identity it
// had when work_tree() looked at it.
struct child {
    size_t offset;
    dev_t device;
    ino_t inode;
};

// Reads the whole listing, then passes over it in a fixed order that shapes the report: folders,
// then other entries, then the descent into each subfolder. The caller owns fd and closes it.
// Linked folders are reported as folders but not entered.
static void walk(int fd) {
    size_t size = 0, capacity = 32768;
    char* records = malloc(capacity);
    for (;;) {
        // Keeps at least 32768 bytes free for each call. The first read that returns anything
        // leaves less than that, so the buffer doubles to 65536. Records refer to each other by
        // offset, since realloc may move them.
        if (capacity - size < 32768) {
            records = realloc(records, capacity *= 2);
        }
        const ssize_t n = getdents64(fd, records + size, capacity - size);
        if (n <= 0) {
            break;
        }
        size += (size_t)n;
    }
    size_t count = 0, children_count = 0;
    for (size_t at = 0; at < size; at += ((struct dirent64*)(records + at))->d_reclen) {
        ++count;
    }
    unsigned char* directory = malloc(count + 1);
    struct child* children = malloc((count + 1) * sizeof *children);
    size_t index = 0;
    for (size_t at = 0; at < size; at += ((struct dirent64*)(records + at))->d_reclen, ++index) {
        const struct dirent64* e = (const struct dirent64*)(records + at);
        const char* name = e->d_name;
        // 0 is a non-folder, 1 a folder, 2 the entries . and .. themselves. The second pass takes
        // up the zeros.
        directory[index] = 0;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
            directory[index] = 2;
            continue;
        }
        int is_link = e->d_type == DT_LNK, is_dir = e->d_type == DT_DIR;
        struct stat st;
        // Some file systems leave the type out of the listing; a stat is then needed to tell.
        if (e->d_type == DT_UNKNOWN && fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            is_link = S_ISLNK(st.st_mode);
            is_dir = S_ISDIR(st.st_mode);
        }
        if (is_link) {
            // This call follows the link, so a link to a folder counts as a folder, and a dangling
            // one stays a non-folder.
            is_dir = fstatat(fd, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        directory[index] = (unsigned char)is_dir;
        // A folder ending in .app is neither counted nor entered. A regular file with that ending
        // goes on to the second pass like others.
        if (!is_dir || ends_with_app(name)) {
            continue;
        }
        if (!is_link) {
            const int child = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0) {
                const int skipped = fstat(child, &st) != 0 || work_tree(child);
                close(child);
                // A skipped folder shows up in the repositories count alone: the continue passes
                // over both entry() and the list of children.
                if (skipped) {
                    ++repositories;
                    continue;
                }
                children[children_count++] = (struct child){at, st.st_dev, st.st_ino};
            }
        }
        // Comes after the child has been noted, so a folder with one of the skipped names is left
        // out of the counts while its contents are still walked. A folder that could not be opened
        // is reported here but not entered.
        if (!skip_name(name)) {
            entry(NULL, 0, name, 1);
        }
    }
    index = 0;
    for (size_t at = 0; at < size; at += ((struct dirent64*)(records + at))->d_reclen, ++index) {
        const char* name = ((const struct dirent64*)(records + at))->d_name;
        if (directory[index] == 0 && !skip_name(name)) {
            entry(NULL, 0, name, 0);
        }
    }
    for (size_t i = 0; i < children_count; ++i) {
        const char* name = ((const struct dirent64*)(records + children[i].offset))->d_name;
        const int child = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st;
        if (child < 0) {
            continue;
        }
        // The folder was closed after the first look, so its name may now lead elsewhere. Unless
        // device and inode match, it is not the folder work_tree() checked, and it is left out.
        // The length test leaves room for a slash and a 255-byte name inside the child.
        if (fstat(child, &st) == 0 && st.st_dev == children[i].device && st.st_ino == children[i].inode &&
            path_length + strlen(name) + 256 + 2 < sizeof path) {
            const size_t length = path_length;
            if (path[path_length - 1] != '/') {
                path[path_length++] = '/';
            }
            const size_t n = strlen(name);
            memcpy(path + path_length, name, n);
            path_length += n;
            // Each level keeps its listing and the child's descriptor open until the levels below
            // return, so depth costs memory and descriptors, while siblings do not add up.
            walk(child);
            path_length = length;
        }
        close(child);
    }
    free(children);
    free(directory);
    free(records);
}

// ---- the report

static void copy(FILE* spool) {
    char buffer[65536];
    fflush(spool);
    rewind(spool);
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, spool)) > 0;) {
        fwrite(buffer, 1, n, stdout);
    }
}

// entry() puts separators between records but no line break at either end, so the brackets bring
// their own. last leaves out the comma after the final member of the object.
static void json_list(const char* key, FILE* spool, size_t count, int last) {
    printf("  \"%s\": ", key);
    if (count == 0) {
        fputs("[]", stdout);
    } else {
        fputs("[\n", stdout);
        copy(spool);
        fputs("\n  ]", stdout);
    }
    fputs(last ? "\n" : ",\n", stdout);
}

static void main_text(void) {
    char extra[256] = "";
    if (hidden && office) {
        snprintf(extra, sizeof extra, "  (숨김파일 %zu개 포함, Office 임시파일(~$) %zu개 포함)", hidden, office);
    } else if (hidden) {
        snprintf(extra, sizeof extra, "  (숨김파일 %zu개 포함)", hidden);
    } else if (office) {
        snprintf(extra, sizeof extra, "  (Office 임시파일(~$) %zu개 포함)", office);
    }
    const size_t all = at_risk_count + not_utf8_count;
    if (hangul == 0 && all == 0) {
        printf("검사 대상 안에 한글이 포함된 파일/폴더가 없습니다.\n(전체 %zu개 검사%s)", total, extra);
    } else if (all == 0) {
        printf("Windows로 보내도 깨지지 않습니다.\n\n한글 포함 항목 %zu개 모두 호환 가능(NFC) 형태입니다.\n(전체 "
               "검사 %zu개%s)",
               hangul, total, extra);
    } else {
        printf("Windows로 보내면 깨질 수 있는 항목 %zu개\n\n한글 포함 항목: %zu개\n  · 호환 OK (NFC): %zu개\n  · "
               "깨질 위험 (NFD/혼합): %zu개",
               all, hangul, safe_count, hangul - safe_count);
        // With 5 safe names, 2 decomposed Hangul names, 1 decomposed Latin name and 1 in CP949,
        // hangul is 7 and at_risk_count 3. The lines above show 4 in all and 7 - 5 = 2 Hangul
        // names at risk; this one shows 3 - 2 = 1.
        if (at_risk_count - (hangul - safe_count) != 0) {
            printf("\n\n한글이 없는 이름 중 깨질 위험 (NFD/혼합): %zu개", at_risk_count - (hangul - safe_count));
        }
        if (not_utf8_count != 0) {
            printf("\n\nUTF-8이 아닌 이름: %zu개", not_utf8_count);
            if (cp949_count != 0) {
                printf("\n  · Windows 한글(CP949)로 읽히는 이름: %zu개", cp949_count);
            }
            if (not_utf8_count != cp949_count) {
                printf("\n  · 어떤 인코딩인지 알 수 없는 이름: %zu개", not_utf8_count - cp949_count);
            }
        }
        printf("\n\n전체 검사: %zu개%s", total, extra);
    }
    if (repositories != 0) {
        printf("\n\n저장소 폴더 %zu개는 건너뜀 (.git 등 버전 관리 폴더가 있는 폴더: 이름은 버전 관리 도구로 "
               "바꾸세요)",
               repositories);
    }
}

int main(int argc, char** argv) {
    // json doubles as the number of extra arguments: it shifts the expected argc and the index of
    // the target. With --json as the sole argument, json stays 0 and the word is taken as the
    // folder.
    json = argc == 3 && strcmp(argv[1], "--json") == 0;
    if (argc != 2 + json) {
        fprintf(stderr, "usage: sorvane-scan-floor [--json] <folder>\n");
        return 2;
    }
    const char* target = argv[1 + json];
    UErrorCode status = U_ZERO_ERROR;
    // Everything but these three ranges is normalized. U+F900, for example, would be replaced by
    // another ideograph under plain NFC; here it is left alone, so a name holding it is not at
    // risk on its account.
    const UChar pattern[] = u"[^\\u2000-\\u2FFF\\uF900-\\uFAFF\\U0002F800-\\U0002FAFF]";
    // The filtered normalizer refers to this set rather than owning a copy, so the set is never
    // closed. All the ICU calls here share status, which makes one check at the end enough.
    USet* kept_set = uset_openPattern(pattern, -1, &status);
    uset_freeze(kept_set);
    nfc = unorm2_openFiltered(unorm2_getNFCInstance(&status), kept_set, &status);
    cp949 = ucnv_open("windows-949", &status);
    // The default callback replaces undecodable bytes with a substitute character and reports
    // success. legacy_name() needs the failure to tell that a name is not CP949.
    ucnv_setToUCallBack(cp949, UCNV_TO_U_CALLBACK_STOP, NULL, NULL, NULL, &status);
    if (U_FAILURE(status)) {
        fprintf(stderr, "sorvane-scan-floor: ICU: %s\n", u_errorName(status));
        return 2;
    }
    at_risk_spool = tmpfile();
    safe_spool = tmpfile();
    not_utf8_spool = tmpfile();
    // setvbuf() has to come before any other operation on a stream, hence ahead of the walk.
    setvbuf(at_risk_spool, NULL, _IOFBF, 1 << 16);
    setvbuf(safe_spool, NULL, _IOFBF, 1 << 16);
    setvbuf(not_utf8_spool, NULL, _IOFBF, 1 << 16);
    // Static because stdout keeps using the buffer until the program exits, after main() has
    // returned.
    static char out_buffer[1 << 16];
    setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
    struct stat st;
    // stat() follows links, so a link given as the target is accepted and walked, unlike the links
    // met inside the tree.
    if (stat(target, &st) != 0 || (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode))) {
        fprintf(stderr, "sorvane-scan-floor: not a folder or a file: %s\n", target);
        return 2;
    }
    path_length = strlen(target);
    memcpy(path, target, path_length);
    if (S_ISREG(st.st_mode)) {
        const char* slash = strrchr(target, '/');
        // A single file goes straight to entry(), so the names that walk() leaves out are judged
        // when given as the target.
        entry(target, path_length, slash ? slash + 1 : target, 0);
    } else {
        const int fd = open(target, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            // A target that is itself a repository is counted as one skipped folder, and total
            // stays 0.
            if (work_tree(fd)) {
                ++repositories;
            } else {
                walk(fd);
            }
            close(fd);
        }
    }
    if (json) {
        fputs("{\n  \"target\": ", stdout);
        put_json(stdout, target, (int32_t)strlen(target));
        if (!valid_utf8(target, (int32_t)strlen(target))) {
            fputs(",\n  \"target_bytes\": ", stdout);
            put_hex(stdout, target, strlen(target));
        }
        printf(",\n  \"total\": %zu,\n  \"hidden\": %zu,\n  \"office_temp\": %zu,\n  \"hangul\": %zu,\n  "
               "\"safe_count\": %zu,\n  \"at_risk_count\": %zu,\n",
               total, hidden, office, hangul, safe_count, at_risk_count);
        json_list("at_risk", at_risk_spool, at_risk_count, 0);
        json_list("safe", safe_spool, safe_count, 0);
        printf("  \"not_utf8_count\": %zu,\n  \"cp949_count\": %zu,\n  \"repositories_skipped\": %zu,\n",
               not_utf8_count, cp949_count, repositories);
        json_list("not_utf8", not_utf8_spool, not_utf8_count, 1);
        fputs("}\n", stdout);
    } else {
        main_text();
        fputs("\n\n", stdout);
        if (at_risk_count > 0) {
            fputs("=== Windows에서 깨질 가능성이 있는 항목 ===\n", stdout);
            copy(at_risk_spool);
            fputs("\n", stdout);
        }
        if (not_utf8_count > 0) {
            fputs("=== UTF-8이 아닌 이름 (Windows에서 깨짐) ===\n", stdout);
            copy(not_utf8_spool);
            fputs("\n", stdout);
        }
        fputs("검사 경로: ", stdout);
        put_terminal(stdout, target, (int32_t)strlen(target));
        fputs("\n", stdout);
    }
    // Output sits in the buffer until here, so a full disk or closed pipe may first show up in
    // this flush; status 2 keeps it apart from the two scan results.
    if (fflush(stdout) != 0) {
        return 2;
    }
    return at_risk_count + not_utf8_count == 0 ? 0 : 1;
}

/*
 * Turns the bytes of a property list into a JobDefinition. read_job_definition() fetches the bytes
 * and hands them to parse_job_definition(), which needs a dictionary at the root and then takes
 * the label, the command, the settings and the environment in that order. The small typed readers
 * give nullopt for a node that is missing or of another type, so the parser decides per key
 * whether that means an error or a default.
 */
#include "platform/launchd/job_definition.h"

#include "shared/file_io.h"
#include "shared/plist_node.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace sorvane::launchd {
namespace {

plist_t item(plist_t dict, const char* key) {
    return plist_dict_get_item(dict, key);
}

// A string that holds a NUL byte names no file and no argument: it counts as missing.
// (The library's copying reader stops the process on such a string.)
std::optional<std::string> string_value(plist_t node) {
    if (node == nullptr || plist_get_node_type(node) != PLIST_STRING) {
        return std::nullopt;
    }
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    if (text == nullptr) {
        return std::nullopt;
    }
    // Built with the node's own length: from the pointer alone the text would end at its first
    // NUL, and the check after it could never find one.
    std::string value(text, static_cast<size_t>(length));
    if (value.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return value;
}

std::optional<bool> bool_value(plist_t node) {
    // No conversion between types: RunAtLoad given as the integer 1 reads as missing and so
    // becomes false.
    if (node == nullptr || plist_get_node_type(node) != PLIST_BOOLEAN) {
        return std::nullopt;
    }
    uint8_t value = 0;
    plist_get_bool_val(node, &value);
    return value != 0;
}

std::optional<int> int_value(plist_t node) {
    if (node == nullptr || plist_get_node_type(node) != PLIST_UINT) {
        return std::nullopt;
    }
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    // Clamped before the cast: 4294967297 becomes 2147483647, where a plain cut to 32 bits would
    // give 1.
    return static_cast<int>(std::min<uint64_t>(value, std::numeric_limits<int>::max()));
}

// The library's key reader stops the process on a key that holds a NUL byte; its XML
// writer shows such a key (or value) as it is.
bool holds_nul_byte(plist_t node) {
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    const bool found = xml != nullptr && std::memchr(xml, '\0', length) != nullptr;
    plist_to_xml_free(xml);
    return found;
}

KeepAliveRule keep_alive_rule(plist_t node) {
    if (auto flag = bool_value(node)) {
        return *flag ? KeepAliveRule::Always : KeepAliveRule::Never;
    }
    // Only a boolean SuccessfulExit counts in the dictionary form: {SuccessfulExit: false} gives
    // AfterFailure, while a dictionary with just other conditions falls through to Never.
    if (node != nullptr && plist_get_node_type(node) == PLIST_DICT) {
        if (auto successful = bool_value(item(node, "SuccessfulExit"))) {
            return *successful ? KeepAliveRule::AfterSuccess : KeepAliveRule::AfterFailure;
        }
    }
    return KeepAliveRule::Never;
}

} // namespace

std::optional<JobDefinition> read_job_definition(const std::string& path, std::string* error) {
    // A FIFO would hold the login step for good and a device would be read without
    // end: only a regular file of a plausible size is a property list.
    const auto bytes = read_regular_file(path, kMaxJobDefinitionBytes, error);
    if (!bytes) {
        return std::nullopt;
    }
    return parse_job_definition(*bytes, path, error);
}

std::optional<JobDefinition> parse_job_definition(std::string_view bytes, const std::string& path,
                                                  std::string* error) {
    plist_t raw = nullptr;
    // The library takes a 32-bit length. Larger input is not parsed at all, since the cast would
    // shorten it; raw then stays null and the error is the same as for bytes that do not parse.
    if (bytes.size() < std::numeric_limits<uint32_t>::max()) {
        plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &raw);
    }
    const PlistNode root(raw);
    if (raw == nullptr || plist_get_node_type(raw) != PLIST_DICT) {
        *error = "not a property list dictionary: " + path;
        return std::nullopt;
    }
    JobDefinition job;
    job.label = string_value(item(raw, "Label")).value_or("");
    if (job.label.empty()) {
        *error = "no Label: " + path;
        return std::nullopt;
    }
    job.program = string_value(item(raw, "Program")).value_or("");
    if (plist_t args = item(raw, "ProgramArguments");
        args != nullptr && plist_get_node_type(args) == PLIST_ARRAY) {
        for (uint32_t i = 0; i < plist_array_get_size(args); ++i) {
            auto argument = string_value(plist_array_get_item(args, i));
            // One bad element refuses the whole job; skipping it would shift the arguments after
            // it.
            if (!argument) {
                *error = "ProgramArguments holds a value that is not a string: " + path;
                return std::nullopt;
            }
            job.program_arguments.push_back(*argument);
        }
    }
    // Program alone also becomes argument zero: "/bin/date" gives the list {"/bin/date"}. From
    // here on the list has at least one element, which executable() relies on when program is
    // empty.
    if (job.program_arguments.empty()) {
        if (job.program.empty()) {
            *error = "no Program or ProgramArguments: " + path;
            return std::nullopt;
        }
        job.program_arguments.push_back(job.program);
    }
    job.run_at_load = bool_value(item(raw, "RunAtLoad")).value_or(false);
    job.disabled = bool_value(item(raw, "Disabled")).value_or(false);
    job.keep_alive = keep_alive_rule(item(raw, "KeepAlive"));
    job.throttle_interval = int_value(item(raw, "ThrottleInterval")).value_or(10);
    job.exit_timeout = int_value(item(raw, "ExitTimeOut")).value_or(10);
    job.standard_out_path = string_value(item(raw, "StandardOutPath")).value_or("");
    job.standard_error_path = string_value(item(raw, "StandardErrorPath")).value_or("");
    job.working_directory = string_value(item(raw, "WorkingDirectory")).value_or("");
    if (plist_t env = item(raw, "EnvironmentVariables");
        env != nullptr && plist_get_node_type(env) == PLIST_DICT) {
        if (holds_nul_byte(env)) {
            *error = "EnvironmentVariables holds a NUL byte: " + path;
            return std::nullopt;
        }
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(env, &iter);
        for (;;) {
            // The library allocates the key for the caller, so it is freed on each pass; the value
            // stays in the tree. A null key marks the end.
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(env, iter, &key, &value);
            if (key == nullptr) {
                break;
            }
            // A value that is not a string drops just that variable.
            if (auto text = string_value(value)) {
                job.environment[key] = *text;
            }
            std::free(key);
        }
        std::free(iter);
    }
    return job;
}

} // namespace sorvane::launchd

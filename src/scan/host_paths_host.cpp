// DOS paths to host paths.
#include "scan/host_paths_host.h"

#include <limits.h>
#include <unistd.h>

#include <cstring>

#include "rt/name_escape_host.h"

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

void push_part(std::vector<std::string>* parts, std::string_view part) {
    if (part.empty() || part == ".") return;
    if (part == "..") {
        if (!parts->empty()) parts->pop_back();
        return;
    }
    parts->emplace_back(part);
}

void append_raw(std::string* path, const std::string& escaped_part) {
    if (path->empty() || path->back() != '/') path->push_back('/');
    if (escaped_part.find(static_cast<char>(NAME_ESCAPE)) == std::string::npos) path->append(escaped_part);
    else path->append(unescape_name(escaped_part));
}

}  // namespace

namespace {

// The working directory, kept while it stays: relative names come by the thousand.
struct working_directory {
    std::string              host;    // as getcwd gives it
    std::vector<std::string> parts;   // its escaped names below the root
    std::string              dos;     // "C:\" and the parts
};

// The working directory as it is now; null when it has no path (too long, or removed):
// it is not the root then. A folder on the way whose name holds a backslash cannot be a
// part of a DOS path (taken apart there it would name another folder): no path either.
const working_directory* current_working_directory() {
    static working_directory kept;
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer) || std::strchr(buffer, '\\')) return nullptr;
    if (kept.host == buffer) return &kept;
    kept.host = buffer;
    kept.parts.clear();
    kept.dos = "C:\\";
    std::string_view rest(buffer);
    while (!rest.empty()) {
        size_t cut = rest.find('/');
        std::string escaped;
        escape_name(rest.substr(0, cut), escaped);
        push_part(&kept.parts, escaped);
        if (cut == std::string_view::npos) break;
        rest = rest.substr(cut + 1);
    }
    for (size_t i = 0; i < kept.parts.size(); ++i) {
        if (i) kept.dos.push_back('\\');
        kept.dos.append(kept.parts[i]);
    }
    return &kept;
}

}  // namespace

bool working_directory_parts(std::vector<std::string>* result) {
    const working_directory* directory = current_working_directory();
    if (!directory) return false;
    *result = directory->parts;
    return true;
}

bool working_directory_texts(const std::string** host, const std::string** dos) {
    const working_directory* directory = current_working_directory();
    if (!directory) return false;
    *host = &directory->host;
    *dos = &directory->dos;
    return true;
}

bool locate_dos_path(const char* path, dos_location* location) {
    std::string_view text(path);
    char letter = 'C';
    if (text.size() >= 2 && text[1] == ':') {
        letter = text[0];
        text = text.substr(2);
    }
    location->drive = find_host_drive(letter);
    if (!location->drive) return false;
    location->parts.clear();
    location->parts.reserve(16);   // most paths: one allocation for their parts
    bool absolute = !text.empty() && is_separator(text[0]);
    if (!absolute && location->drive->letter == 'C' && !working_directory_parts(&location->parts))
        return false;
    location->trailing_separator = !text.empty() && is_separator(text.back());
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || is_separator(text[i])) {
            push_part(&location->parts, text.substr(start, i - start));
            start = i + 1;
        }
    }
    return true;
}

std::string dos_text(const dos_location& location, bool keep_trailing) {
    std::string text;
    size_t length = 4;
    for (const std::string& part : location.parts) length += part.size() + 1;
    text.reserve(length);
    text.push_back(location.drive->letter);
    text.append(":\\");
    for (size_t i = 0; i < location.parts.size(); ++i) {
        if (i) text.push_back('\\');
        text.append(location.parts[i]);
    }
    if (keep_trailing && location.trailing_separator && !location.parts.empty()) text.push_back('\\');
    return text;
}

std::string host_text(const dos_location& location, size_t part_count) {
    std::string path;
    size_t length = location.drive->root.size();
    for (size_t i = 0; i < part_count && i < location.parts.size(); ++i) length += location.parts[i].size() + 1;
    path.reserve(length);
    path = location.drive->root;
    for (size_t i = 0; i < part_count && i < location.parts.size(); ++i) append_raw(&path, location.parts[i]);
    return path;
}

std::string joined(const std::string& folder, const std::string& name) {
    std::string path;
    path.reserve(folder.size() + name.size() + 1);
    path = folder;
    if (path.back() != '/') path.push_back('/');
    path.append(name);
    return path;
}

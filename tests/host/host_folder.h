// A fresh folder under the system's temporary folder for one test, removed with all it
// holds (permissions restored first) when the test ends.
#pragma once
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <string>

// Creates a directory with a unique name on construction and deletes it on destruction, so its
// lifetime bounds that of the files a test makes. The helpers take names relative to that
// directory and resolve them through one stored path. They report no failure to the caller.
class host_folder {
public:
    host_folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zavl-host-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so the buffer must be writable.
        char* made = mkdtemp(pattern.data());
        if (made) path_ = made;
    }
    ~host_folder() {
        std::error_code ignored;
        for (auto it = std::filesystem::recursive_directory_iterator(
                 path_, std::filesystem::directory_options::none, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            // The iterator yields a directory before descending into it, so the mode is restored
            // in time for the next increment to open it. Links are skipped because chmod would
            // follow them and alter their target.
            if (it->is_directory(ignored) && !it->is_symlink(ignored)) chmod(it->path().c_str(), 0755);
        }
        chmod(path_.c_str(), 0755);
        std::filesystem::remove_all(path_, ignored);
    }
    host_folder(const host_folder&) = delete;
    host_folder& operator=(const host_folder&) = delete;

    const std::string& path() const { return path_; }
    std::string at(const std::string& name) const { return path_ + "/" + name; }

    void make_dir(const std::string& name) const { mkdir(at(name).c_str(), 0755); }
    void make_file(const std::string& name, const std::string& content = "") const {
        int fd = open(at(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return;
        if (!content.empty() && write(fd, content.data(), content.size()) < 0) {}
        close(fd);
    }
    // Sets the modification and access times (seconds since the epoch).
    void set_times(const std::string& name, time_t modified, time_t accessed) const {
        // lutimes wants access time first, the reverse of the parameters: modified 200, accessed
        // 100 becomes {100, 200}. It stamps a symbolic link itself, not its target.
        struct timeval times[2] = {{accessed, 0}, {modified, 0}};
        lutimes(at(name).c_str(), times);
    }

private:
    std::string path_;
};

#pragma once

#include "core/file_bytes.h"
#include "core/temporary_file_registry.h"

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace talveron {

// File-system helpers shared by the settings, the database and the repository code.
// A file marked read-only is treated as not writable even for a privileged user, so that the
// user's own protection of a file is respected.
bool pathExists(const std::string &path);
bool isReadable(const std::string &path);
bool isWritable(const std::string &path);
// Why `path` cannot be written (an errno value: EACCES, EROFS, ...), or 0 when it can.
int writeAccessError(const std::string &path);
// The system's description of an errno value followed by the path: "Permission denied: 'x'".
std::string describeError(int error, const std::string &path);

struct FileReadResult
{
    bool ok = false;
    std::string content;
    std::string error; // description when !ok
};
// Reads the whole file as bytes. Only a regular file (or a link to one) is read: a FIFO or a
// device would block or never end.
FileReadResult readWholeFile(const std::string &path);

struct FileBytesResult
{
    bool ok = false;
    FileBytes bytes;
    std::string error; // description when !ok
};
// The same for a large file that is parsed once and then dropped: read into one block, with no
// zero fill and no copy.
FileBytesResult readFileBytes(const std::string &path);

// Writes a file through a temporary beside it that replaces the target on commit(); until then
// the old file stays as it was. The temporary is removed when the writer is destroyed uncommitted,
// and also when SIGINT or SIGTERM ends the process meanwhile.
//
// A link is written through to the file it names, and the file keeps its permissions. A
// directory, a FIFO or a device is refused, and so is a file marked read-only (no write
// permission for anyone), which the user protected on purpose. Temporaries are named
// ".{name}.{pid}.{random}.tmp"; after a commit, those of the same target left by processes that
// no longer run are removed, and no other file. Several processes may write one target at once:
// each commit puts one complete file in place.
class ReplacingFileWriter
{
public:
    explicit ReplacingFileWriter(const std::string &path); // makes the temporary
    ~ReplacingFileWriter();
    ReplacingFileWriter(const ReplacingFileWriter &) = delete;
    ReplacingFileWriter &operator=(const ReplacingFileWriter &) = delete;

    bool ok() const; // false once anything failed
    const std::string &error() const; // "Permission denied: 'x'" and the like; empty while ok()
    // Buffered, so many small writes are cheap. False once anything failed.
    bool write(std::string_view bytes);
    // Flushes, sets the mode, syncs and renames the temporary over the target. Returns the error
    // description on failure; the old file then stays as it was.
    std::optional<std::string> commit();

private:
    bool flush();
    bool writeThrough(std::string_view bytes);
    void fail(int error);
    void discardTemporary();
    void removeStaleTemporaries() const;

    std::string m_path; // as given, for messages
    std::string m_target; // where the rename goes: the file a link names
    std::string m_directory, m_base; // the target's, the directory absolute
    std::string m_temporary; // absolute
    std::optional<TemporaryFileRegistry> m_registration;
    int m_fd = -1;
    pid_t m_creator = 0; // a forked child leaves its parent's temporary alone
    std::optional<mode_t> m_mode; // the old file's, kept
    std::string m_buffer;
    std::string m_error;
    bool m_committed = false;
};

// Writes `content` through a ReplacingFileWriter: a failed write never truncates the previous
// file. Returns the error description on failure.
std::optional<std::string> writeFileReplacing(const std::string &path, const std::string &content);

// Whether `a` and `b` name the same file, through links (the same device and inode): a link, a
// hard link or another spelling of a path is the file it reaches. False when either does not exist.
bool sameFile(const std::string &a, const std::string &b);

// One version of a file: where it lives, its size and when its content or attributes last
// changed. Any write to the file, in place or by replacing it, gives another stamp.
struct FileStamp
{
    unsigned long long device = 0, inode = 0;
    long long size = 0;
    long long modifiedSeconds = 0, modifiedNanoseconds = 0;
    long long changedSeconds = 0, changedNanoseconds = 0;
    bool operator==(const FileStamp &other) const;
    // The stamp of the file `path` names (through links); absent when it cannot be read.
    static std::optional<FileStamp> of(const std::string &path);
};

// Lexical normalisation by the platform's rules: repeated separators and "." folded, ".." removing
// the previous component; an empty path gives "."; no trailing separator.
std::string normalisePath(const std::string &path);
// Absolute form of `path` against the current working directory, normalised.
std::string absolutePath(const std::string &path);
// `path` joined to `base` (an absolute `path` replaces the base), normalised.
std::string joinPath(const std::string &base, const std::string &path);
// The directory part of a path ("" for a bare name).
std::string directoryOf(const std::string &path);

} // namespace talveron

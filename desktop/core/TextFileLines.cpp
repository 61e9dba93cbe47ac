/*
 * Reads a file line by line through one fixed 64 KiB buffer, in which bytes from start_ up to end_
 * are read but not yet handed out. Next scans those bytes for a CR or LF and copies the line, line
 * end included, into the caller's string. When the buffer runs out, Fill refills it. Both
 * constructors open the file through a SharedFolder and throw with a readable reason when the open
 * fails.
 */
#include "desktop/core/TextFileLines.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "platform/files/RegularFile.h"

namespace wexal::desktop {

namespace {

// The buffer never grows: a longer line is appended to the caller's string piece by piece.
constexpr std::size_t kChunk = 1 << 16;

// Turns the open's error into the text after "Cannot open <path>: ". An error IsInTheWay names,
// other than EISDIR, is reported as kNotRegularFile.
std::string Reason(int error) {
    if (error == files::kSymbolicLink) {
        return "it is a symbolic link; the path must name the file itself";
    }
    // A FIFO, device or socket: what matters to the reader is that it is no file.
    return files::ErrorText(files::IsInTheWay(error) && error != EISDIR ? files::kNotRegularFile
                                                                        : error);
}

}  // namespace

TextFileLines::TextFileLines(const std::string& path) : path_(path), buffer_(kChunk) {
    std::string name;
    Open(files::SharedFolder::Holding(path, name), name);
}

TextFileLines::TextFileLines(const files::SharedFolder& folder, const std::string& name)
    : path_(folder.Name(name)), buffer_(kChunk) {
    Open(folder, name);
}

void TextFileLines::Open(const files::SharedFolder& folder, const std::string& name) {
    int error = 0;
    fd_ = folder.OpenFile(name, O_RDONLY, 0, error);
    if (fd_ < 0) {
        throw std::runtime_error("Cannot open " + path_ + ": " + Reason(error));
    }
}

TextFileLines::~TextFileLines() {
    ::close(fd_);
}

bool TextFileLines::Fill() {
    // With every byte handed out, the next read starts at the front, so the buffer's whole size is
    // free again.
    if (start_ == end_) {
        start_ = end_ = 0;
    }
    ssize_t read = 0;
    do {
        read = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    } while (read < 0 && errno == EINTR);
    if (read < 0) {
        throw std::runtime_error("Cannot read " + path_ + ": " + files::ErrorText(errno));
    }
    end_ += static_cast<std::size_t>(read);
    return read > 0;
}

bool TextFileLines::Next(std::string& line) {
    line.clear();
    for (;;) {
        for (std::size_t at = start_; at < end_; ++at) {
            const char c = buffer_[at];
            if (c != '\n' && c != '\r') {
                continue;
            }
            // The line is kept whole and the buffer emptied before Fill, so a following LF lands
            // at index 0 and joins the line as "\r\n".
            if (c == '\r' && at + 1 == end_) {
                // A CR at the end of what is buffered: an LF may follow.
                line.append(buffer_.data() + start_, at + 1 - start_);
                start_ = end_ = 0;
                if (Fill() && buffer_[0] == '\n') {
                    line += '\n';
                    start_ = 1;
                }
                return true;
            }
            // Here at + 1 < end_, so the look ahead stays within the read bytes: "a\r\nb" gives
            // stop = 3 and the line "a\r\n".
            const std::size_t stop = c == '\r' && buffer_[at + 1] == '\n' ? at + 2 : at + 1;
            line.append(buffer_.data() + start_, stop - start_);
            start_ = stop;
            return true;
        }
        // No line end in the buffer: the bytes are kept and more are read. At the end of the file,
        // true only for an unended last line.
        line.append(buffer_.data() + start_, end_ - start_);
        start_ = end_ = 0;
        if (!Fill()) {
            return !line.empty();
        }
    }
}

std::string_view WithoutLineEnd(std::string_view line) {
    if (line.ends_with("\r\n")) {
        line.remove_suffix(2);
    } else if (line.ends_with('\r') || line.ends_with('\n')) {
        line.remove_suffix(1);
    }
    return line;
}

}  // namespace wexal::desktop

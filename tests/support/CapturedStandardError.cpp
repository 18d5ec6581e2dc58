/*
 * Redirects the standard error descriptor to a temporary file and keeps a duplicate of the old one
 * to restore.
 */
#include "tests/support/CapturedStandardError.h"

#include <cstdio>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

CapturedStandardError::CapturedStandardError()
{
    std::fflush(stderr);
    char path[] = "/tmp/tuvik-stderr-XXXXXX";
    file_ = mkstemp(path);
    if (file_ < 0)
        throw std::runtime_error("no file to capture standard error in");
    // The nameless file lives on through its descriptor and vanishes when that is closed.
    unlink(path);
    saved_ = dup(STDERR_FILENO);
    if (saved_ < 0 || dup2(file_, STDERR_FILENO) < 0) {
        close(file_);
        if (saved_ >= 0)
            close(saved_);
        throw std::runtime_error("standard error cannot be captured");
    }
}

CapturedStandardError::~CapturedStandardError()
{
    // Flushed before the switch, so buffered text does not land in the restored stream.
    std::fflush(stderr);
    if (saved_ >= 0) {
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    if (file_ >= 0)
        close(file_);
}

std::string CapturedStandardError::Text() const
{
    std::fflush(stderr);
    std::string text;
    char piece[4096];
    for (off_t at = 0;;) {
        // pread leaves alone the file offset that standard error shares, so reading does not move
        // later writes.
        const ssize_t got = pread(file_, piece, sizeof piece, at);
        if (got <= 0)
            break;
        text.append(piece, static_cast<size_t>(got));
        at += got;
    }
    return text;
}

#pragma once
// A full disk, as the test process sees it: while the object lives, no file can grow past
// `bytes` (the soft RLIMIT_FSIZE is lowered; SIGXFSZ is ignored, so a write past the
// limit fails with EFBIG as a write on a full disk fails with ENOSPC, instead of ending
// the process). Both are put back when the object goes. Keep it around the one write under
// test, and write more than the limit: a file that stays under it proves nothing.
//
//   { FileSizeLimit full(1024); window->ComSalva->click(); }

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace velmaro::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &old_), 0);
        rlimit lowered = old_;
        lowered.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
    }
    ~FileSizeLimit()
    {
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &old_), 0);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

}  // namespace velmaro::test

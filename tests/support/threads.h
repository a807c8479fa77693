#pragma once
// Runs a computation with KALMO_THREADS set for its duration, so that a test
// compares the one-thread result with that of every core.

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace kalmo_test {

class ThreadsSetting {
public:
    explicit ThreadsSetting(int threads)
    {
        if (const char* old = std::getenv("KALMO_THREADS"))
            old_ = old;
        setenv("KALMO_THREADS", std::to_string(threads).c_str(), 1);
    }
    ~ThreadsSetting()
    {
        if (old_)
            setenv("KALMO_THREADS", old_->c_str(), 1);
        else
            unsetenv("KALMO_THREADS");
    }
    ThreadsSetting(const ThreadsSetting&) = delete;
    ThreadsSetting& operator=(const ThreadsSetting&) = delete;

private:
    std::optional<std::string> old_;
};

// Every core, and at least 4 so that the workers interleave on a small machine.
inline int AllCores()
{
    const unsigned n = std::thread::hardware_concurrency();
    return n > 4 ? static_cast<int>(n) : 4;
}

// f() with one thread and with all cores.
template <class F>
auto OneThreadAndAllCores(F f)
{
    auto one = [&] { ThreadsSetting s(1); return f(); }();
    auto all = [&] { ThreadsSetting s(AllCores()); return f(); }();
    return std::make_pair(std::move(one), std::move(all));
}

}  // namespace kalmo_test

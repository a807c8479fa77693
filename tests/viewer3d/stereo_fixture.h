// The stand-in stereo program in a test's program directory, with a test
// clock: it stands still while the stand-in has not logged the calls
// expected so far (so the 0.3 s answer time covers a slow start on a busy
// machine) and otherwise moves 1 ms a reading.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/clock.h"

class StereoStandIn {
public:
    StereoStandIn()
    {
        plat::test::SetClock([this] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (Logged().size() < expectedCalls && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            clockMicros += 1000;
            return plat::ClockReading{clockMicros, clockMicros};
        });
    }
    ~StereoStandIn()
    {
        plat::test::SetClock({});
        unsetenv("STEREON_NO_DRIVER");
    }

    void InstallStandIn(const std::string& folder)
    {
        const std::string program = folder + "/Stereon";
        std::filesystem::copy_file(std::string(KALMO_SOURCE_DIR) + "/tests/viewer3d/stereon-stand-in", program);
        chmod(program.c_str(), 0755);
        log = folder + "/stereon.log";
    }

    std::vector<std::string> Logged() const
    {
        std::vector<std::string> lines;
        if (log.empty())
            return lines;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // The stand-in's log once it holds calls lines (the program runs apart).
    std::vector<std::string> LogOf(std::size_t calls)
    {
        expectedCalls = calls;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Logged().size() < calls && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return Logged();
    }

    std::string log;
    std::size_t expectedCalls = 0;
    std::int64_t clockMicros = 1'000'000'000;
};

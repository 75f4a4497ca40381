#pragma once

#include <random>

namespace lz::platform {

// Pseudo-random integers, each drawn uniformly from a closed range.
class Random {
public:
    virtual ~Random() = default;
    virtual int between(int low, int high) = 0;
};

class SystemRandom final : public Random {
public:
    SystemRandom() : engine_(std::random_device{}()) {}
    int between(int low, int high) override {
        return std::uniform_int_distribution<int>(low, high)(engine_);
    }

private:
    std::mt19937 engine_;
};

}  // namespace lz::platform

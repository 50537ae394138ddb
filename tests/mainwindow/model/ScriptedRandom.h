#pragma once

#include "RandomSource.h"

#include <cstdint>
#include <deque>
#include <gtest/gtest.h>
#include <string>

// A generator that hands out exactly the draws a test scripted, in order, and
// fails the test on any draw of another kind, bound or count.
class ScriptedRandom final : public RandomSource
{
public:
    // Expects IntBelow(bound) next and answers it with value.
    ScriptedRandom& Int(std::int32_t bound, std::int32_t value)
    {
        draws_.push_back({true, bound, static_cast<double>(value)});
        return *this;
    }

    // Expects Real() next and answers it with value.
    ScriptedRandom& Real(double value)
    {
        draws_.push_back({false, 0, value});
        return *this;
    }

    std::int32_t IntBelow(std::int32_t n) override
    {
        const Draw next = Take("IntBelow(" + std::to_string(n) + ")");
        EXPECT_TRUE(next.isInt) << "expected Real(), got IntBelow(" << n << ")";
        EXPECT_EQ(next.bound, n) << "wrong bound for an integer draw";
        return static_cast<std::int32_t>(next.value);
    }

    double Real() override
    {
        const Draw next = Take("Real()");
        EXPECT_FALSE(next.isInt) << "expected IntBelow(" << next.bound << "), got Real()";
        return next.value;
    }

    bool Exhausted() const { return draws_.empty(); }

private:
    struct Draw
    {
        bool isInt;
        std::int32_t bound;
        double value;
    };

    Draw Take(const std::string& what)
    {
        if (draws_.empty()) {
            ADD_FAILURE() << "unscripted draw " << what;
            return {true, 0, 0.0};
        }
        Draw next = draws_.front();
        draws_.pop_front();
        return next;
    }

    std::deque<Draw> draws_;
};

// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace dirvek {

// A failure as the user is told of it: the operating system's error number
// (0 where there is none) and a description that already names the path and
// the operation where they help.
struct Error {
    int code = 0;
    std::string description;
};

// The value of an operation that can fail. Failures travel as values across
// layers; only the UI turns them into message boxes.
template <typename T> class Result {
public:
    Result(T value)
        : m_value(std::move(value))
    {
    }
    Result(Error error)
        : m_error(std::move(error))
    {
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return *m_value; }
    T& value() & { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    const T* operator->() const { return &*m_value; }
    const T& operator*() const { return *m_value; }

    const Error& error() const { return m_error; }

private:
    std::optional<T> m_value;
    Error m_error;
};

// For operations that give nothing back but may fail.
struct Done { };

} // namespace dirvek

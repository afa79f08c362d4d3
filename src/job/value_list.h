#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <span>
#include <utility>

// The values of one test, in input order, in one block that the reports
// read as a span. The block grows by doubling with realloc: the C library
// moves a large block by remapping its pages rather than copying them, so
// the values are not held twice while it grows and the list costs about
// eight bytes a value at every moment (a std::vector would need three times
// its size while it copies).
class ValueList {
public:
    ValueList() = default;
    ValueList(const ValueList&) = delete;
    ValueList& operator=(const ValueList&) = delete;
    ValueList(ValueList&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    ValueList& operator=(ValueList&& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        return *this;
    }
    ~ValueList() { std::free(data_); }

    void push_back(double value) {
        if (size_ == capacity_)
            grow();
        data_[size_++] = value;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::span<const double> values() const { return {data_, size_}; }

private:
    void grow() {
        const std::size_t capacity = capacity_ == 0 ? firstCapacity : 2 * capacity_;
        void* grown = std::realloc(data_, capacity * sizeof(double));
        if (grown == nullptr)
            throw std::bad_alloc();
        data_ = static_cast<double*>(grown);
        capacity_ = capacity;
    }

    static constexpr std::size_t firstCapacity = 64;

    double* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

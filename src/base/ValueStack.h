#pragma once

// A stack of fixed-size records, kept back to back in one buffer on the
// framework allocator.
class ValueStack
{
public:
    // Stacks grow by this many records unless a push says otherwise.
    static constexpr int kDefaultGrowth = 32;

    ValueStack() = default;
    ~ValueStack();
    ValueStack(const ValueStack&) = delete;
    ValueStack& operator=(const ValueStack&) = delete;

    // growBy <= 0 means kDefaultGrowth. Returns the number of records held.
    int push(const void* record, int recordSize, int growBy = kDefaultGrowth);
    // Removes the top record, copying it to out when out is given; 0 when the
    // stack was empty.
    int pop(void* out, int recordSize);
    // The top record, null when empty.
    void* top(int recordSize) const;
    bool isEmpty() const { return cur <= 0; }

    int getCount() const { return cur; }
    int getCapacity() const { return slots; }

private:
    int slots = 0;
    int cur = 0;
    unsigned char* stack = nullptr;
};

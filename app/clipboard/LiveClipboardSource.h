#pragma once

#include "base/MemBlock.h"
#include "clipboard/ClipboardSession.h"

#include <windows.h>

#include <cstdint>
#include <vector>

// What the live clipboard reader and the probes read the clipboard
// through, so that every path of the reader can run against a clipboard a
// test lays out.
class LiveClipboardSource : public ClipboardSession
{
public:
    // False only for a real error of the enumeration; format 0: empty.
    virtual bool firstFormat(uint32_t& format) = 0;
    // The format after format; 0 at the end.
    virtual uint32_t nextFormat(uint32_t format) = 0;
    // Every format in enumeration order; false when the enumeration ended
    // with an error.
    virtual bool listFormats(std::vector<uint32_t>& out) = 0;
    virtual bool isFormatAvailable(uint32_t format) = 0;
    virtual HANDLE dataHandle(uint32_t format) = 0;
    virtual bool readBytes(uint32_t format, MemBlock& out) = 0;
    // The block is emptied first; fails without a handle, for a size of 0,
    // above cap or above 0x7FFFFFFF, or when the data cannot be locked.
    virtual bool readBytesCapped(uint32_t format, uint64_t cap, MemBlock& out) = 0;
    // The first 4 bytes.
    virtual bool readDword(uint32_t format, uint32_t& out) = 0;
    // A handle with a non-zero size that can be locked.
    virtual bool hasData(uint32_t format) = 0;
};

// The system clipboard, opened for the owner window. Without an owner it
// reads a clipboard the caller holds open.
class SystemLiveClipboardSource : public LiveClipboardSource
{
public:
    explicit SystemLiveClipboardSource(HWND owner) : m_clipboard(owner) {}

    uint32_t sequenceNumber() override;
    bool open() override;
    void close() override;
    bool firstFormat(uint32_t& format) override;
    uint32_t nextFormat(uint32_t format) override;
    bool listFormats(std::vector<uint32_t>& out) override;
    bool isFormatAvailable(uint32_t format) override;
    HANDLE dataHandle(uint32_t format) override;
    bool readBytes(uint32_t format, MemBlock& out) override;
    bool readBytesCapped(uint32_t format, uint64_t cap, MemBlock& out) override;
    bool readDword(uint32_t format, uint32_t& out) override;
    bool hasData(uint32_t format) override;

private:
    SystemClipboard m_clipboard;
};

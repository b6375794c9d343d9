// SPDX-License-Identifier: MIT
#include "platform/win32/registry_win32.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

namespace dirvek::platform {
namespace {

    // HKEY_LOCAL_MACHINE is a sign-extended 32-bit number on 64-bit Windows;
    // converting the enum's value straight to a handle would miss the extension.
    HKEY rootKey(RegistryRoot root)
    {
        switch (root) {
        case RegistryRoot::LocalMachine:
            return HKEY_LOCAL_MACHINE;
        }
        // A root the switch does not handle gives null, which OpenKey treats as a key that did not
        // open.
        return nullptr;
    }

    class OpenKey {
    public:
        OpenKey(HKEY root, const std::wstring& path)
        {
            // Any failure leaves m_key null, so get() reports it and the destructor closes
            // nothing.
            if (!root || ::RegOpenKeyExW(root, path.c_str(), 0, kKeyRead, &m_key) != ERROR_SUCCESS)
                m_key = nullptr;
        }
        ~OpenKey()
        {
            if (m_key)
                ::RegCloseKey(m_key);
        }
        OpenKey(const OpenKey&) = delete;
        OpenKey& operator=(const OpenKey&) = delete;

        HKEY get() const { return m_key; }

    private:
        HKEY m_key = nullptr;
    };

    // The core's constants are passed to and compared with the registry's values as they are, so
    // they must equal the Windows ones.
    static_assert(kKeyRead == KEY_READ, "keys are opened for reading alone");
    static_assert(
        kRegSz == REG_SZ && kRegDword == REG_DWORD, "the core numbers value types as the registry does");

} // namespace

std::optional<RegistryValue> WindowsRegistry::readValue(
    RegistryRoot root, std::string_view keyPath, std::string_view valueName)
{
    try {
        const OpenKey key(rootKey(root), toWide(keyPath));
        if (!key.get())
            return std::nullopt;
        // The size passed below is in bytes, twice the character count; a larger value fails with
        // ERROR_MORE_DATA and gives nullopt.
        std::wstring buffer(kRegistryValueBuffer, L'\0');
        DWORD type = 0;
        DWORD size = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
        if (::RegQueryValueExW(key.get(), toWide(valueName).c_str(), nullptr, &type,
                reinterpret_cast<BYTE*>(buffer.data()), &size)
            != ERROR_SUCCESS)
            return std::nullopt;
        RegistryValue value;
        value.type = type;
        // size / 2 is the number of UTF-16 characters, including a NUL the registry stored.
        if (type == REG_SZ)
            value.data = toUtf8(std::wstring_view(buffer.data(), size / sizeof(wchar_t)));
        else
            value.data.assign(reinterpret_cast<const char*>(buffer.data()), size);
        // The cut counts bytes: a REG_SZ of kRegistryValueBuffer non-ASCII characters turns into
        // more UTF-8 bytes than that and is shortened here.
        if (value.data.size() > kRegistryValueBuffer)
            value.data.resize(kRegistryValueBuffer);
        return value;
    } catch (...) {
        // A failed conversion (std::bad_alloc, for one) reads as a missing value.
        return std::nullopt;
    }
}

} // namespace dirvek::platform

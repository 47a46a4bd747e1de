#pragma once

#include <cstdint>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

/// One text of a configuration: a name, a type, a role, a parameter's name or value. It takes 16
/// bytes, holding up to 15 characters in place and a longer text in one block of its own size,
/// where a std::string takes 32: a configuration holds about a dozen texts per ECU, most of them
/// short. It reads like a std::string_view, to which it converts, and is made from any text.
class VText
{
public:
    VText() noexcept { MakeEmpty(); }
    /// A null text is taken as the empty one, as the topology's ids take it.
    VText(const char* pText) : VText(pText ? std::string_view(pText) : std::string_view()) {}
    /// @name Made from any text
    /// @{
    /** Each copies the text. */
    VText(const std::string& text) : VText(std::string_view(text)) {}
    VText(std::string_view text) { Assign(text); }
    VText(const VText& other) : VText(other.view()) {}
    /// @}
    /// Takes the other's text and leaves it empty.
    VText(VText&& other) noexcept
    {
        std::memcpy(mBytes, other.mBytes, sizeof mBytes);
        other.MakeEmpty();
    }
    ~VText() { Release(); }

    /// Copies the other's text.
    VText& operator=(const VText& other)
    {
        if (this != &other)
            *this = VText(other);
        return *this;
    }

    /// Takes the other's text and leaves it empty.
    VText& operator=(VText&& other) noexcept
    {
        if (this == &other)
            return *this;
        Release();
        std::memcpy(mBytes, other.mBytes, sizeof mBytes);
        other.MakeEmpty();
        return *this;
    }

    /// @name Read as a std::string_view
    /// @{
    /** As a std::string_view reads; c_str() and data() end with a NUL, and what these hand out is
     * valid until the text changes or goes. */
    const char* c_str() const noexcept { return data(); }
    const char* data() const noexcept { return IsOnHeap() ? HeapData() : mBytes; }
    std::size_t size() const noexcept { return IsOnHeap() ? HeapSize() : kInPlace - mBytes[kTag]; }
    bool empty() const noexcept { return size() == 0; }
    char operator[](std::size_t index) const noexcept { return data()[index]; }
    std::string_view view() const noexcept { return std::string_view(data(), size()); }
    std::string str() const { return std::string(data(), size()); }
    operator std::string_view() const noexcept { return view(); }
    /// @}
    /// So that code written for std::string members reads these as it did.
    operator std::string() const { return str(); }

    /// @name Members of std::string
    /// @{
    /** The members of std::string that hosts used on configuration texts when they were strings;
     * substr makes a std::string, as it did, and throws std::out_of_range for a start beyond the
     * end. */
    static constexpr std::size_t npos = std::string_view::npos;
    std::size_t length() const noexcept { return size(); }
    const char* begin() const noexcept { return data(); }
    const char* end() const noexcept { return data() + size(); }
    std::size_t find(std::string_view text, std::size_t from = 0) const noexcept
    {
        return view().find(text, from);
    }
    std::size_t find(char character, std::size_t from = 0) const noexcept
    {
        return view().find(character, from);
    }
    std::size_t rfind(std::string_view text, std::size_t from = npos) const noexcept
    {
        return view().rfind(text, from);
    }
    std::size_t rfind(char character, std::size_t from = npos) const noexcept
    {
        return view().rfind(character, from);
    }
    std::string substr(std::size_t from = 0, std::size_t count = npos) const
    {
        return std::string(view().substr(from, count));
    }
    int compare(std::string_view text) const noexcept { return view().compare(text); }
    VText& append(std::string_view text) { return *this = VText(str().append(text)); }
    VText& operator+=(std::string_view text) { return append(text); }
    VText& operator+=(char character) { return append(std::string_view(&character, 1)); }
    /// @}

    /// @name Comparisons, output and concatenation
    /// @{
    /** Against another text, a std::string, a std::string_view or a C string, in either order. */
    template <typename T,
              typename = std::enable_if_t<std::is_convertible_v<const T&, std::string_view>>>
    friend bool operator==(const VText& text, const T& other)
    {
        return text.view() == std::string_view(other);
    }
    template <typename T,
              typename = std::enable_if_t<std::is_convertible_v<const T&, std::string_view> &&
                                          !std::is_same_v<T, VText>>>
    friend bool operator==(const T& other, const VText& text)
    {
        return text.view() == std::string_view(other);
    }
    template <typename T> friend bool operator!=(const VText& text, const T& other)
    {
        return !(text == other);
    }
    template <typename T, typename = std::enable_if_t<!std::is_same_v<T, VText>>>
    friend bool operator!=(const T& other, const VText& text)
    {
        return !(text == other);
    }
    /// Orders as the texts' std::string_view do.
    friend bool operator<(const VText& left, const VText& right)
    {
        return left.view() < right.view();
    }

    /// Writes the text.
    friend std::ostream& operator<<(std::ostream& stream, const VText& text)
    {
        return stream << text.view();
    }

    /// Makes a std::string, as the string members did.
    friend std::string operator+(const std::string& left, const VText& right)
    {
        return left + std::string(right.view());
    }
    friend std::string operator+(const VText& left, const std::string& right)
    {
        return std::string(left.view()) + right;
    }
    friend std::string operator+(const VText& left, char right)
    {
        return std::string(left.view()) + right;
    }
    friend std::string operator+(const char* pLeft, const VText& right)
    {
        return pLeft + std::string(right.view());
    }
    /// @}

private:
    static constexpr std::size_t kInPlace = 15;
    static constexpr std::size_t kTag = 15;
    // In place the last byte holds the room left, so that a text of 15 characters ends in it as
    // its NUL; a text on the heap is marked there with a value no room can take.
    static constexpr char kOnHeap = 16;

    bool IsOnHeap() const noexcept { return mBytes[kTag] == kOnHeap; }

    char* HeapData() const noexcept
    {
        char* pData;
        std::memcpy(&pData, mBytes, sizeof pData);
        return pData;
    }

    std::size_t HeapSize() const noexcept
    {
        std::uint32_t size;
        std::memcpy(&size, mBytes + sizeof(char*), sizeof size);
        return size;
    }

    void MakeEmpty() noexcept
    {
        mBytes[0] = '\0';
        mBytes[kTag] = static_cast<char>(kInPlace);
    }

    void Assign(std::string_view text)
    {
        if (text.size() <= kInPlace)
        {
            // An empty view may have no data at all, which memcpy must not be given.
            if (!text.empty())
                std::memcpy(mBytes, text.data(), text.size());
            mBytes[text.size()] = '\0';
            mBytes[kTag] = static_cast<char>(kInPlace - text.size());
            return;
        }
        if (text.size() > UINT32_MAX)
            throw std::length_error("a text of more than 4 GiB");
        char* pData = new char[text.size() + 1];
        std::memcpy(pData, text.data(), text.size());
        pData[text.size()] = '\0';
        const std::uint32_t size = static_cast<std::uint32_t>(text.size());
        std::memcpy(mBytes, &pData, sizeof pData);
        std::memcpy(mBytes + sizeof pData, &size, sizeof size);
        mBytes[kTag] = kOnHeap;
    }

    void Release() noexcept
    {
        if (IsOnHeap())
            delete[] HeapData();
    }

    char mBytes[16];
};

static_assert(sizeof(VText) == 16, "a configuration text takes 16 bytes");

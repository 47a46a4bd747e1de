#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "VOdxElement.h"

// What the reader tells about data it read one way of several, or read without applying all of
// it: each note placed at its element. Past a hundred only counted, so that data that earns a note
// per ECU cannot make the list the largest thing read.
class VOdxNotes
{
public:
    void Add(const VOdxElement& place, const std::string& text)
    {
        if (mNotes.size() < kMaxNotes)
            mNotes.push_back(place.Problem(text));
        else
            ++mLeftOut;
    }

    const std::vector<VOdxError>& Notes() const { return mNotes; }
    std::size_t LeftOut() const { return mLeftOut; }

private:
    static constexpr std::size_t kMaxNotes = 100;

    std::vector<VOdxError> mNotes;
    std::size_t mLeftOut = 0;
};

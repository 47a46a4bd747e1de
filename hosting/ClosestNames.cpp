#include "ClosestNames.h"

#include <algorithm>
#include <cctype>

namespace
{

const std::size_t kMostShown = 3;

char Folded(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Edits from one text to the other, a swap of neighbours counting as one.
std::size_t EditDistance(const std::string& a, const std::string& b)
{
    std::vector<std::vector<std::size_t>> distance(a.size() + 1,
                                                   std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        distance[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        distance[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j)
        {
            const bool bSame = Folded(a[i - 1]) == Folded(b[j - 1]);
            distance[i][j] = std::min({distance[i - 1][j] + 1, distance[i][j - 1] + 1,
                                       distance[i - 1][j - 1] + (bSame ? 0 : 1)});
            if (i > 1 && j > 1 && Folded(a[i - 1]) == Folded(b[j - 2]) &&
                Folded(a[i - 2]) == Folded(b[j - 1]))
                distance[i][j] = std::min(distance[i][j], distance[i - 2][j - 2] + 1);
        }
    return distance[a.size()][b.size()];
}

// A third of the name's letters, and at least two: "upp" may mean "up", "Foo" not "Engine".
std::size_t MostEdits(const std::string& given)
{
    return std::max<std::size_t>(2, given.size() / 3);
}

} // namespace

std::vector<std::string> ClosestNames(const std::string& given,
                                      const std::vector<std::string>& names)
{
    std::size_t nearest = MostEdits(given);
    std::vector<std::string> closest;
    for (const std::string& name : names)
    {
        const std::size_t edits = EditDistance(given, name);
        if (edits > nearest || edits >= std::max(given.size(), name.size()))
            continue;
        if (edits < nearest)
            closest.clear();
        nearest = edits;
        if (closest.size() < kMostShown &&
            std::find(closest.begin(), closest.end(), name) == closest.end())
            closest.push_back(name);
    }
    return closest;
}

std::string DidYouMean(const std::vector<std::string>& closest)
{
    if (closest.empty())
        return "";
    std::string text = "; did you mean " + closest.front();
    for (std::size_t index = 1; index < closest.size(); ++index)
        text += (index + 1 == closest.size() ? " or " : ", ") + closest[index];
    return text + "?";
}

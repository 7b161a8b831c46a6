/*
 * Joins the four fields of a response into one labelled line.
 */
#include "engine/ads/AdTypes.h"

namespace engine::ads {

std::string ResponseInfo::ToString() const {
    return "house network, responseId " + responseId + ", unitId " + unitId + ", format " + format +
           ", creative " + creative;
}

}  // namespace engine::ads

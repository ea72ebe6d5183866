#pragma once

// Landmarks of the first catalogue model (photo pixels), as fixtures.

#include <QPointF>
#include <vector>

namespace fixture {

inline const std::vector<QPointF> kFace = {{307, 115}, {474, 227}, {475, 415}, {446, 560},
                                           {311, 672}, {181, 573}, {144, 422}, {133, 217}};

inline const std::vector<QPointF> kEyes = {
    {201, 416}, {266, 424}, {235, 403}, {227, 430}, {181, 374}, {266, 379}, {213, 369},
    {351, 421}, {418, 406}, {382, 398}, {390, 425}, {347, 374}, {428, 358}, {400, 358}};

inline const std::vector<QPointF> kMouth = {
    {247, 561}, {380, 556}, {315, 558}, {297, 555}, {329, 554}, {275, 604}, {350, 601},
    {252, 563}, {372, 559}, {313, 565}, {288, 564}, {332, 562}, {279, 584}, {343, 582}};

// Model 1 has a closed mouth: its seven inner dots all sit at (0, 0).
inline const std::vector<QPointF> kClosedMouth = {
    {264, 479}, {363, 477}, {310, 476}, {296, 473}, {326, 472}, {285, 500}, {337, 502},
    {0, 0},     {0, 0},     {0, 0},     {0, 0},     {0, 0},     {0, 0},     {0, 0}};

}  // namespace fixture

#pragma once
// "Auto Configure": while on, the frame's timer and the views switch the receiver messages they
// need on (and the views some off again). "-NA" and the Data Flow dialog turn it off.
#include "platform/Types.h"

inline BOOL theAutoConfigure = TRUE;

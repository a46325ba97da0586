#pragma once
// The leading-number readers live with the other number readers in platform/.
#include "platform/Numbers.h"

using platform::LeadingNumberOrZero;
using platform::ReadLeadingNumber;

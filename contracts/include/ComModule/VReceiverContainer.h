/*
 * Names the receiver list, whose template is instantiated in another unit.
 */
#pragma once

#include "ComModule/IReceiver.h"
#include "ComModule/VResourceContainer.h"

extern template class VResourceContainer<IReceiver>;

class VReceiverContainer : public VResourceContainer<IReceiver>
{
};

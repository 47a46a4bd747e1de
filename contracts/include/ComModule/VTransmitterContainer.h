/*
 * Names the transmitter list, whose template is instantiated in another unit.
 */
#pragma once

#include "ComModule/ITransmitter.h"
#include "ComModule/VResourceContainer.h"

extern template class VResourceContainer<ITransmitter>;

class VTransmitterContainer : public VResourceContainer<ITransmitter>
{
};

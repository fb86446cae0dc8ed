/*
 * Turns a station image into live units and back. The constructor creates just the units the image
 * holds, the calls that take a role find one of them or deal with its absence, and image()
 * collects the memories again for saving.
 */
#include "sim/station.h"

namespace sim {

Station::Station(const StationImage& image, std::string source) : title_(image.title), source_(std::move(source))
{
    if (image.unit(Role::transmitter)) transmitter_.emplace(*image.unit(Role::transmitter));
    if (image.unit(Role::receiver)) receiver_.emplace(*image.unit(Role::receiver));
    if (image.unit(Role::board)) board_.emplace(*image.unit(Role::board));
}

Radio* Station::radio(Role role)
{
    if (role == Role::transmitter) return transmitter_ ? &*transmitter_ : nullptr;
    if (role == Role::receiver) return receiver_ ? &*receiver_ : nullptr;
    return nullptr;
}

Memory* Station::memory(Role role)
{
    // The board is handled first because radio() answers null for that role.
    if (role == Role::board) return board_ ? &board_->memory() : nullptr;
    Radio* r = radio(role);
    return r ? &r->memory() : nullptr;
}

bool Station::powered(Role role)
{
    if (role == Role::board) return board_ && board_->powered();
    Radio* r = radio(role);
    return r && r->powered();
}

void Station::power(Role role, bool on)
{
    if (role == Role::board) {
        if (board_) board_->power(on);
        return;
    }
    if (Radio* r = radio(role)) r->power(on);
}

StationImage Station::image() const
{
    StationImage image;
    image.title = title_;
    // Each memory is copied, so writes to the running unit after this call don't reach the
    // returned image.
    if (transmitter_) image.unit(Role::transmitter) = transmitter_->memory();
    if (receiver_) image.unit(Role::receiver) = receiver_->memory();
    if (board_) image.unit(Role::board) = board_->memory();
    return image;
}

}  // namespace sim

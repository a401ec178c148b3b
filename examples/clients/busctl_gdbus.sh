#!/bin/sh
# Reading, writing and following Orvex items from the shell, with the DDE server
# started in Orvex (Simulación > Servidor DDE). Items are created by asking for
# them; a new item answers 1E-9 until the next tick has pushed its value.

# Read the motor output A 1.0 (format 1 = text):
busctl --user call org.orvex.Orvex /org/orvex/Dde org.orvex.Dde1 Request ssu VOV-IR A1.0 1
gdbus call --session --dest org.orvex.Orvex --object-path /org/orvex/Dde \
  --method org.orvex.Dde1.Request VOV-IR A1.0 1

# Write the start input E 0.0 (the item must exist: request it first):
busctl --user call org.orvex.Orvex /org/orvex/Dde org.orvex.Dde1 Request ssu VOV-IR E0.0 1
busctl --user call org.orvex.Orvex /org/orvex/Dde org.orvex.Dde1 Poke sss VOV-IR E0.0 1

# Follow the advises that a client holding an advise loop receives:
#   gdbus monitor --session --dest org.orvex.Orvex
#   busctl --user monitor org.orvex.Orvex

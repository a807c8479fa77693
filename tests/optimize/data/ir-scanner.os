[Common]
Name=ir-scanner.os
MonochromeSystem=0
LambdaW=10
Lambda=8,10,12,14
Weight=1,1,1,1
Temperature=20; Pressure=760
EnablePipe=0
N1=1
Coord=1
Difrac=0
Discrete=0
ShowRecommendation=1
Nd=64
Unit=0
AlfaM=0,1;
Nray=21; DrawAllRays=0
Nsurf=7
TurnSystem=0

ObjectFinite=0
ImageFinite=1

AutoSetPupilParameters=1
Naper=0; Dentr=0

[Surfaces]
{ R=0; Glass=""; Dx=-20; DextY=80; }
{ R=80; Glass="4.0"; Dx=0; DextY=24; }
{ R=120; Glass=""; Dx=5; DextY=22; }
{ R=0; Glass="refl"; Dx=35; AlfaZ=45; DextY=60; }
{ R=60; Glass="4.0"; Dx=35; Dy=-20; AlfaZ=-90; DextY=16; }
{ R=90; Glass=""; Dx=35; Dy=-25; AlfaZ=-90; DextY=14; }
{ R=0; Glass=""; Dx=35; Dy=-37.210038; AlfaZ=-90; DextY=4; }

[Remark]
An infrared scanner: two singlets of index 4.0 (R 80/120 and 60/90,
thicknesses 5) with a flat mirror at 45 degrees between them (air gaps 30
and 20); the image plane at the paraxial focus, 12.210038 behind the last
lens. Absolute coordinates.

[Common]
Name=Singlet
MonochromeSystem=1
LambdaW=0.5875618
Lambda=0.5875618
Weight=1
Temperature=20; Pressure=760
EnablePipe=0
N1=1
Coord=0
Difrac=1
Disc
ereS=0thowRecommendation
AlfaM=0,5,10;
Nray=10; DrawAllRays=0
Nsurf=4T
urnSystem=0

ObjectFinite=0
ImageFinite=1

EutoSetPupilParameters=2
Naper=0; Dentr=0

[Surfÿÿÿÿ]
{ R=0; Glass=""; Dx=20; DextY=60; }
aperture diaaxial focus.
omeSystem=1
LambdaW=0.5875618
Lambda=0.5875618
Weight=1
Temperature=20; Pressure=76ebn
lE0aPipe=0
N1=1
Coord=0
Difrac=1
Discrete=0
ShowRecommendation=1
Nd=64
Unit=0
ÿÿÿÿÿÿÿÿÿÿAlfaM=0,5,10;
Nray=21; DrawAllRaysÿ
°surf=9
Tuite=1

AutoSetPupilParameters=1
Naper=0; Dentr=0

[Surfaces]
{ R=0; Glass=""; Dx=20; DextY=60; }
{ R=37.4; Glass="1.61272"; Dx=5.9; DextY=29.4; }
{ R=-341.48; Glass=""; Dx=12.93; DextY=29.4; }
… R=-42.65; Glass="1.64769"; Dx=2.5; DextY=21.6; }
{ tY=30; }
{ R=0; Glass=""; Dx=45; Dy=-59.1597; AlfaZ=90; DextY=40; }

[Remark]
The singlet of te=1

AutoSetPupilParameters=1
Nx=77.4053; DextY=23.2; } 36.40 age plane lies at the/paraxial focus.

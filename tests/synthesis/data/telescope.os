[Common]
Name=telescope.os
MonochromeSystem=1
LambdaW=0.5875618
Lambda=0.5875618
Weight=1
Temperature=20; Pressure=760
EnablePipe=0
N1=1
Coord=0
Difrac=1
Discrete=0
ShowRecommendation=1
Nd=64
Unit=1
AlfaM=0,90;
Nray=21; DrawAllRays=0
Nsurf=6
TurnSystem=0

ObjectFinite=0
ImageFinite=0

AutoSetPupilParameters=1
Naper=0; Dentr=0

[Surfaces]
{ R=0; Glass=""; Dx=20; DextY=60; }
{ R=100; Glass="1.5"; Dx=5; DextY=20; }
{ R=-100; Glass=""; Dx=198.31932773109243; DextY=20; }
{ R=100; Glass="1.5"; Dx=5; DextY=20; }
{ R=-100; Glass=""; Dx=50; DextY=20; }
{ R=0; Glass=""; DextY=40; }
[Remark]
Two singlets of singlet-infinite.os with the back focus of the first on the
front focus of the second, 2 x 99.1597 mm apart: an afocal telescope of
angular magnification -1, object and image at infinity.
